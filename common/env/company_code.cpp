#include "common/env/company_code.h"

#include "platform/text/cp1252.h"

bool CodigoEmpresaValido(std::string_view codigo, std::string* motivo) {
  std::string problema;  // UTF-8; empty while the code is sound
  if (codigo.empty()) {
    problema = "está vazio";
  } else if (codigo.size() > kCodigoEmpresaMaximo) {
    problema = "tem mais de " + std::to_string(kCodigoEmpresaMaximo) + " caracteres";
  } else if (codigo.find_first_of("\\/") != std::string_view::npos) {
    problema = "não pode conter \"\\\" nem \"/\"";
  }
  if (problema.empty()) return true;
  if (motivo != nullptr) {
    // The sentence is written in UTF-8 here and handed out in code page 1252;
    // the code itself is already code page 1252.
    *motivo = qv::text::Utf8ToCp1252("O código de empresa \"") + std::string(codigo) +
              qv::text::Utf8ToCp1252("\" " + problema + ".");
  }
  return false;
}
