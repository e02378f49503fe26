# The project's libraries by layer, bottom up. A library may link only
# libraries of lower layers; two libraries of one layer (the module
# generators, the two programs' halves) may not link each other. The top
# CMakeLists.txt calls qv_check_layers() once every library is declared, and
# configuring fails on a link that runs the other way. A new library is added
# to its layer here; one left out is reported too.
#
# Includes are checked in the same order, file by file, by
# scripts/check_layers.py (the test Camadas.IncludesRunOneWay).
set(QV_LAYERS
  "qv_platform"
  "qv_platform_qt"
  "qv_common"
  "qv_suite"
  "qv_suite_standin"
  "qv_lavro_interface"
  "qv_lavro_ps;qv_server_core"
  "qv_gen_accounting;qv_gen_financial;qv_gen_inventory;qv_gen_taxbook;qv_gen_assets"
  "qv_lavro_com;qv_validacao"
  "qv_in68;qv_velin68_doc;qv_lintor"
  "qv_velin68_qt;qv_lintor_qt")

function(qv_check_layers)
  set(rank 0)
  foreach(layer IN LISTS QV_LAYERS)
    foreach(lib IN LISTS layer)
      set(rank_${lib} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  # Every library of the project is ranked.
  get_property(dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  set(pending ${dirs})
  set(libs "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(t MATCHES "^qv_" AND type MATCHES "LIBRARY$" AND NOT t STREQUAL "qv_versao")
        list(APPEND libs ${t})
      endif()
    endforeach()
  endwhile()
  set(errors "")
  foreach(lib IN LISTS libs)
    if(NOT DEFINED rank_${lib})
      string(APPEND errors "  ${lib} has no layer in cmake/qv_layers.cmake\n")
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${lib} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(dep IN LISTS links)
      if(DEFINED rank_${dep} AND NOT rank_${dep} LESS rank_${lib})
        string(APPEND errors "  ${lib} links ${dep}, which is not below it\n")
      endif()
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Libraries linked against the layers:\n${errors}")
  endif()
endfunction()
