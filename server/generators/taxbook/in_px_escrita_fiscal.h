// CINPXEscritaFiscal: module "EF", the tax books of the PX Fiscal product.
// The PX Fiscal service writes the tax-book files and their index
// "fiscal.dat" into the company directory; this class lists them and writes
// their blocks of the "Leiaute dos Registros" report. It writes no data file.
//
//   fiscal.dat: records of 96 bytes, no header; the file name in bytes 0-31
//   and its description in bytes 32-95, each NUL-terminated within its bytes.
//
//   CINPXEscritaFiscal escrita(base);
//   CComBSTR diretorio, arquivos;
//   (void)escrita.GeraArquivos("EF", 0, 0, diretorio.Receive(), arquivos.Receive(), 0);
//   // arquivos: "EFSAI.TXT\rNotas de saída\rEFSITENS.TXT\rItens das notas\r"
//
// fiscal.dat comes from outside the system. A record whose name is not a
// plain file name of the company directory (empty, longer than its 31
// bytes, holding "/", "\" or a control character, beginning with ".") is
// left out of the list, so no report ever opens it, and the event log says
// which record and why. A description is read within its 64 bytes; a CR or
// LF in it becomes a blank, so that the list keeps its pairs. A remainder
// below 96 bytes at the end is ignored; a file that cannot be opened or read
// lists nothing more.
//
// Record-length probe: an item file whose length is not a multiple of its
// base record length (298 for EFSITENS.TXT, 311 for EFEITENS.TXT) is
// described with a four-character CFOP, every later field one position on.
// A file of four-character lines whose line count is a multiple of the base
// length is not told apart (docs/taxbook.md).
//
// Built by CRotasIN for one call and destroyed after it, on the thread of
// the core object; it holds the core object only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/marshal.h"
#include "platform/error/hresult.h"
#include "server/core/rotas_in.h"

class CBaseINMestre;

class CINPXEscritaFiscal {
 public:
  static constexpr int32_t kTamanhoRegistroIndice = 96;
  static constexpr size_t kTamanhoNome = 32;
  static constexpr int32_t kItensSaidas = 0;    // EFSITENS.TXT, base length 298
  static constexpr int32_t kItensEntradas = 1;  // EFEITENS.TXT, base length 311
  // The most UTF-16 units of the directory and the list together that one
  // reply carries, with room for the reply's own fields.
  static constexpr size_t kMaiorListaUnidades = (qv::com::kMaxMessageBytes - 4096) / 2;

  // `base` outlives the object.
  explicit CINPXEscritaFiscal(CBaseINMestre& base);
  CINPXEscritaFiscal(const CINPXEscritaFiscal&) = delete;
  CINPXEscritaFiscal& operator=(const CINPXEscritaFiscal&) = delete;

  // The list of the files fiscal.dat records, each name followed by a CR,
  // its description and a CR. *diretorio receives the company directory
  // first. The months and the variant flag play no part. A name listed
  // twice is listed once (the event log tells of the others). 0 once the
  // outs are set (E_POINTER for a null out, E_OUTOFMEMORY when a string
  // cannot be made, QVEF_E_INDICE_GRANDE, with null outs and an event-log
  // entry, when the list would pass kMaiorListaUnidades UTF-16 units).
  [[nodiscard]] HRESULT GeraArquivos(const std::string& modulo, uint16_t mes_inicial,
                                     uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                                     int32_t variante_in86);

  // The tax-book blocks of the layout report, by the session's IN86 variant
  // flag and the probe of the two item files. 0, or the report preamble's
  // failure (server/core/relatorio.h).
  [[nodiscard]] HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio);

  // One block of the layout report: the file, its title and its field lines
  // (UTF-8), as GeraLeiaute prints them.
  struct BlocoLeiaute {
    std::string_view arquivo;
    std::string_view titulo;
    std::vector<std::string> linhas;
  };
  // The blocks GeraLeiaute prints, in its order, for the session's variant
  // flag and the probe of the item files as they are now.
  std::vector<BlocoLeiaute> Blocos() const;

  // The record-length flag of an item file (kItensSaidas, kItensEntradas): 1
  // when the file opens and its length is not a multiple of its base record
  // length, else 0 (a missing file, or another index, gives 0).
  int32_t TamanhoRegistroAlterado(int32_t item) const;

 private:
  // Appends the pairs of fiscal.dat to `lista`.
  void LeIndice(std::string& lista) const;

  CBaseINMestre& m_base;
  int32_t m_bVarianteIN86 = 0;  // kept from GeraArquivos; not used
};

// Whether `nome` may stand for a file of the company directory in the
// tax-book list; otherwise `motivo` says why (UTF-8).
bool NomeEscritaFiscalValido(std::string_view nome, std::string& motivo);
