// CRelatorioIN: what every report writer of the server shares. A report is a
// report-description file for the viewer (lintor): one line per row, each
// starting with its kind marker ("*T|" title, "*FF|" / "*F10|" font, "*P|..."
// page, "*C|" column, "D|" data row, "D\" the row that opens the section of a
// file after the first), fields separated by "|", code page 1252, CR LF line
// ends. The writers of the receipt, the dump and the layouts use it like this:
//
//   CRelatorioIN relatorio(base);
//   HRESULT hr = relatorio.Preambulo(modulo, mes_inicial, mes_final, unico, nome);
//   if (hr != S_OK) return hr;                         // nothing was written
//   relatorio.EscreveCabecalho(TipoRelatorio::kDump);
//   relatorio.Linha("D|...");
//   return relatorio.Conclui();                        // the report is in place
//
// The report path is the reports directory (registry value "Relatorios", with
// "/" appended; empty, meaning the current directory, when it cannot be read)
// followed by the caller's name, which must be a bare file name. The lines go
// to a temporary file beside it that Conclui renames onto the path, so the
// path holds either what it held before or the whole new report; a writer
// that stops early (or an object destroyed before Conclui) removes the
// temporary file.
//
// Results: S_OK; E_INVALIDARG for a report name that is not a bare file
// name; the company service's result; a file error code (file_codes.h) when
// the report file cannot be created or written. One object serves one
// report, on the thread that calls the core object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/files/qv_arq_ex.h"
#include "platform/error/hresult.h"
#include "suite/records_company.h"

class CBaseINMestre;

enum class TipoRelatorio {
  kAcompanhamento,  // the receipt: three columns, 4, 40 and 60 wide
  kDump,            // one column, 100 wide
  kLeiaute,         // the record layouts: sequence, field, size, starting position
};

// S_OK for a report name that names a file of the reports directory itself;
// E_INVALIDARG for an empty name, one holding "/", "\" or a NUL, and "..".
[[nodiscard]] HRESULT ValidaNomeRelatorio(std::string_view nome);

// The marker of the row that opens the section of the file at `posicao` of
// the generated-file list: "D|" for the first (0), "D\" for every other.
std::string_view MarcaSecao(size_t posicao);

class CRelatorioIN {
 public:
  // `base` outlives the object.
  explicit CRelatorioIN(CBaseINMestre& base);
  // Removes the temporary file of a report that was not concluded.
  ~CRelatorioIN();
  CRelatorioIN(const CRelatorioIN&) = delete;
  CRelatorioIN& operator=(const CRelatorioIN&) = delete;

  // The report preamble: checks the name; creates and opens the company
  // service (slot 6 with the session's company, user and session), reads
  // the company name (slot 11) and, when `registro` is not null, the company
  // record into it (slot 9), releases the service; upper-cases the module
  // and builds the generated-file list; creates the report's temporary file.
  // The first non-zero result ends it; nothing is written before the file is
  // created.
  [[nodiscard]] HRESULT Preambulo(const std::string& modulo, uint16_t mes_inicial,
                                  uint16_t mes_final, int32_t arquivo_unico,
                                  const std::string& nome, _REG_EMPRESAPS* registro = nullptr);

  // The report's header lines: the company name, the font, the report title,
  // the page directive, the columns and the first empty row.
  void EscreveCabecalho(TipoRelatorio tipo);

  // Adds text to the current line; several calls make one line. A line
  // break in the text becomes a space: a row never spills onto a second line.
  void Escreve(std::string_view texto);
  // Ends the current line with CR LF.
  void FimDeLinha();
  void Linha(std::string_view texto) {
    Escreve(texto);
    FimDeLinha();
  }

  // Writes out what remains, closes the temporary file and renames it onto
  // the report path: S_OK, or the first failure of any write since the
  // preamble (the report path then keeps what it held).
  [[nodiscard]] HRESULT Conclui();

  CBaseINMestre& Base() { return m_base; }
  const std::string& NomeEmpresa() const { return m_sNomeEmpresa; }
  // The upper-cased module code of the preamble.
  const std::string& Modulo() const { return m_sModulo; }
  // The reports directory + the report name, once the preamble formed it.
  const std::string& Caminho() const { return m_sCaminho; }

 private:
  HRESULT LeEmpresa(_REG_EMPRESAPS* registro);
  HRESULT CriaArquivo();
  void Descarrega();
  void Descarta();

  CBaseINMestre& m_base;
  std::string m_sNomeEmpresa;  // code page 1252, up to the first NUL the service returned
  std::string m_sModulo;
  std::string m_sCaminho;
  std::string m_sTemporario;  // non-empty iff a temporary file exists that this object owns
  CQVArqEx m_arquivo;         // open on m_sTemporario between the preamble and Conclui
  std::string m_sPendente;    // lines not yet written to m_arquivo
  int32_t m_nErro = 0;        // first failing write since the preamble; 0 if none
};
