// Registration of lavro in the registry file: what "lavro /RegServer" writes
// under HKEY_CLASSES_ROOT and "lavro /UnregServer" removes.
//
//   AppID script  AppID\{62587BDE-...}, AppID\LAVRO.EXE
//   class script  LAVRO.QVIN_Mestre.1, LAVRO.QVIN_Mestre, CLSID\{62587BF0-...}
//                 (LocalServer32 = the executable's full path in double quotes)
//   type library  TypeLib\{62587BDD-...}\1.0, Interface\{62587BEF-...}
//
// Each of the three is applied as one atomic change of the registry file, in
// that order; the first failure ends the run and is returned. The keys AppID,
// CLSID, TypeLib and Interface themselves are never removed. docs/registration.md
// lists every key and value.
//
// Any thread; each call reads and writes the registry file afresh.
#pragma once

#include <string>
#include <string_view>

#include "platform/error/hresult.h"

// `executavel` is the full path of the lavro executable (UTF-8, as the file
// system gives it). S_OK or HRESULT_FROM_WIN32 of the registry's failure.
[[nodiscard]] HRESULT RegistraLavro(std::string_view executavel);

// Removes what RegistraLavro wrote; keys already missing are not a failure.
[[nodiscard]] HRESULT DesregistraLavro();
