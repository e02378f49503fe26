// CINAcompanhamento: the writer of GeraAcompanhamento, the "Relatório de
// Acompanhamento" that travels with the fiscal files. One section per
// readable, non-empty file of the generated-file list: the place and date,
// then the form of the session's version (86: the CNPJ form with the file's
// description, size, medium and e-mails; 68: the older CGC form with the
// storage-medium boxes and block fields; any other version: the place and
// date alone), each closed by the stamp boxes.
//
// Values: the properties as Le reads them (empty when they cannot be read);
// the company name and the company record's place, CNPJ and state
// registration from the company service; per file its name, description,
// record length, size, record count and modification date. A text field
// prints up to its first NUL or its whole width, never beyond.
//
// Built by CRotasIN::Acompanhamento for one call, on the core object's
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error/hresult.h"

class CBaseINMestre;

class CINAcompanhamento {
 public:
  // `base` outlives the object.
  explicit CINAcompanhamento(CBaseINMestre& base) : m_base(base) {}

  // S_OK; E_INVALIDARG for a report name that is not a bare file name; the
  // company service's failure; a file error code when the report cannot be
  // created or written. On failure no report file is written or changed.
  // The single-file flag only reaches the list building.
  [[nodiscard]] HRESULT Gera(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                             const std::string& relatorio, int32_t arquivo_unico);

 private:
  CBaseINMestre& m_base;
};
