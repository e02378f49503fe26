// CINDump: the writer of GeraDump, the "DUMP" report. For every readable,
// non-empty file of the generated-file list: a header row with its name and
// family, a column ruler, and the raw data of its first 30 and last 30
// records (a file of 30 records or fewer appears whole in both parts), in
// content lines of at most 100 characters:
//
//   D|Arquivo: CNLC0115.DAT     Lançamentos      (D\Arquivo: for later files)
//   D|
//   D|1       10        20  ...                  (the three ruler lines)
//   D|Dump dos 30 primeiros registros
//   D|
//   D|Registro..: 1
//   D|<data of record 1>
//   D|
//   ...
//
// Built by CRotasIN::Dump for one call, on the core object's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error/hresult.h"

class CBaseINMestre;

class CINDump {
 public:
  // `base` outlives the object.
  explicit CINDump(CBaseINMestre& base) : m_base(base) {}

  // S_OK; E_INVALIDARG for a report name that is not a bare file name; the
  // company service's failure; a file error code when the report cannot be
  // created or written. On failure no report file is written or changed.
  // The single-file flag only reaches the list building.
  [[nodiscard]] HRESULT Gera(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                             const std::string& relatorio, int32_t arquivo_unico);

 private:
  CBaseINMestre& m_base;
};

// The family labels of a file of the generated-file list (upper case), each
// starting with five spaces, in code page 1252: at most one of the first
// group (CNLC, CNSM, TBPLANO, TBHIST) and then the first match of the second
// group; a tax-book file of module "EF" that matches neither takes its
// description (`descricoes` parallel to the list, `posicao` the file's
// place). "TBPLANOPX.DAT" gives "     Plano de Contas     Plano de Contas -
// Patrimonial"; a name matching nothing gives "".
std::string RotulosDoArquivo(std::string_view nome, std::string_view modulo,
                             const std::vector<std::string>& descricoes, size_t posicao);

// The content lines of one record's data: "D|" + the data when shorter than
// 100 characters, else lines of 100 and a last one of the remaining 1 to 100.
// Each line's text ends at its first NUL byte. Lines after the first that
// show nothing (only blanks, or nothing before a NUL) at the end of the
// record are left out: a record of one line of text prints one line.
std::vector<std::string> LinhasDoRegistro(std::string_view dados);
