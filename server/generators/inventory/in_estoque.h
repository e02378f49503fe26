// CINEstoque: the inventory generator of module "ES". It writes the stock
// files of one branch into the session's company directory, the same files
// for IN68 and IN86, and the inventory block of the "Leiaute dos Registros"
// report.
//
//   ESProdut.dat     the product register, 75 bytes a line
//   ESCT<MMYY>.dat   the stock movements of the branch, 156 bytes a line, for
//                    each month of the period that has movements (of any
//                    branch)
//   ESIN<MMYY>.dat   the stock position of the branch on the month's last
//                    day, 68 bytes a line, for each month (listed only when
//                    the month has inventory entries)
//
//   CINEstoque estoque(base);
//   CComBSTR diretorio, arquivos;
//   HRESULT hr = estoque.GeraArquivos(3, "ES", mes_inicial, mes_final,
//                                     diretorio.Receive(), arquivos.Receive());
//   // arquivos: "ESProdut.dat\rESCT0125.dat\rESIN0125.dat\r"
//
// Data come from the products service, the stock service and the
// document-type lookup service. Files are written through CQVArqGerado
// (common/files/qv_arq_gerado.h), in blocks of whole lines to a temporary
// name that becomes the file's when it is closed.
//
// Results: 0; the fixed codes below for a service that cannot be created or
// opened; the failing status of a service call; a record-file code with the
// bits 0x80040000 for a file that cannot be created or written
// (QVES_E_GRAVA_PRODUTO for a product line); DISP_E_OVERFLOW for a number
// beyond its 17 positions, QVES_E_VALOR_DO_CAMPO for one the field cannot
// hold at its implied decimals. On failure the files already written stay and the
// out-parameters are left as they were.
//
// Built by CRotasIN for one call and destroyed after it, on the thread of
// the core object; it holds the core object only.
#pragma once

#include <cstdint>
#include <string>

#include "common/data/clock.h"
#include "platform/com/bstr.h"
#include "platform/error/hresult.h"

class CBaseINMestre;

inline constexpr HRESULT QVES_E_CRIA_PRODUTOS = MakeHResult(0x8004024Cu);
inline constexpr HRESULT QVES_E_CRIA_ESTOQUE = MakeHResult(0x80040258u);
inline constexpr HRESULT QVES_E_CRIA_DOCUMENTOS = MakeHResult(0x8004024Au);
inline constexpr HRESULT QVES_E_ABRE_PRODUTOS = MakeHResult(0x8004024Bu);
inline constexpr HRESULT QVES_E_ABRE_ESTOQUE = MakeHResult(0x8004024Du);
inline constexpr HRESULT QVES_E_ABRE_DOCUMENTOS = MakeHResult(0x80040259u);
inline constexpr HRESULT QVES_E_GRAVA_PRODUTO = MakeHResult(0x80040250u);
// A quantity or a cost that its field cannot hold at the field's implied
// decimals: a quantity with a fourth decimal, a negative value (the fields
// carry no sign). The line is not written.
inline constexpr HRESULT QVES_E_VALOR_DO_CAMPO = MakeHResult(0x80040310u);

class CINEstoque {
 public:
  // `base` and `relogio` (the clock of the date of generation) outlive the
  // object.
  explicit CINEstoque(CBaseINMestre& base, const RelogioReal& relogio = RelogioDoSistema());
  CINEstoque(const CINEstoque&) = delete;
  CINEstoque& operator=(const CINEstoque&) = delete;

  // The files of branch `filial` for the months mes_inicial to mes_final
  // (month numbers). On success *diretorio receives the company directory
  // and *arquivos the names listed, each followed by a carriage return.
  // E_POINTER for a null out.
  [[nodiscard]] HRESULT GeraArquivos(uint16_t filial, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                     BSTR* arquivos);

  // The layout report of the inventory files of the period into the reports
  // directory under the name `relatorio`: 0, or the report preamble's
  // failure (see server/core/relatorio.h).
  [[nodiscard]] HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio);

 private:
  HRESULT Gera(uint16_t filial, uint16_t mes_inicial, uint16_t mes_final, std::string& lista);

  CBaseINMestre& m_base;
  const RelogioReal& m_relogio;
};
