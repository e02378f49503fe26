// CINFinanceiro: the financial generator of module "FN". It writes the
// fiscal files of the company's bills receivable and payable into the
// session's company directory, and the "Leiaute dos Registros" report that
// documents them.
//
// IN68 (GeraArquivos), for the months of the period:
//   FNCF<MMYY>.dat  one 112-byte line per bill whose entry date is in the month
//   TBCatego.dat    the two participant categories
//   TBTipDoc.dat    the document types
// Every line is added by opening the file, appending and closing it again.
//
// IN86 (GeraArquivos86):
//   FNPlano.dat     the chart of accounts, fixed 112-byte records
//   FNPessoa.dat    the participants of the CFRT register, 266 bytes; with the
//                   session's IN86 variant flag (version 87) FNCFRT.dat, 278
//                   bytes with the CEI
//   FNFI<MMYY>.dat  bills entered and settlements made in the month, 180 bytes
// Each file is held open while its records are written.
//
//   CINFinanceiro financeiro(base);
//   CComBSTR diretorio, arquivos;
//   HRESULT hr = financeiro.GeraArquivos86("FN", mes_inicial, mes_final,
//                                          diretorio.Receive(), arquivos.Receive());
//   // arquivos: "FNPlano.dat\rFNPessoa.dat\rFNFI0125.dat\r"
//
// Results: 0; the first failing status of a service or of a file, as each
// path states below. On failure the files already written stay and the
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

// The IN86 path's own failures: a service that cannot be created or opened.
inline constexpr HRESULT QVFN_E_CRIA_PLANO = MakeHResult(0x80040265u);
inline constexpr HRESULT QVFN_E_CRIA_TITULOS = MakeHResult(0x80040268u);
inline constexpr HRESULT QVFN_E_CRIA_CONSULTA_DOCUMENTO = MakeHResult(0x8004023Du);
inline constexpr HRESULT QVFN_E_CRIA_HISTORICO = MakeHResult(0x8004023Fu);
inline constexpr HRESULT QVFN_E_ABRE_PLANO = MakeHResult(0x80040266u);
inline constexpr HRESULT QVFN_E_ABRE_TITULOS = MakeHResult(0x80040255u);
inline constexpr HRESULT QVFN_E_ABRE_CONSULTA_DOCUMENTO = MakeHResult(0x80040259u);
inline constexpr HRESULT QVFN_E_ABRE_HISTORICO = MakeHResult(0x80040240u);
// The participant reader could not be initialised.
inline constexpr HRESULT QVFN_E_PARTICIPANTES = MakeHResult(0x80040260u);

class CINFinanceiro {
 public:
  // `base` and `relogio` (the clock that dates the IN86 chart and
  // participants files) outlive the object.
  explicit CINFinanceiro(CBaseINMestre& base, const RelogioReal& relogio = RelogioDoSistema());
  CINFinanceiro(const CINFinanceiro&) = delete;
  CINFinanceiro& operator=(const CINFinanceiro&) = delete;

  // The IN68 files of the months mes_inicial to mes_final (month numbers).
  // On success *diretorio receives the company directory and *arquivos the
  // names written, each followed by a carriage return: the FNCF files,
  // TBCatego.dat, TBTipDoc.dat. E_POINTER for a null out.
  [[nodiscard]] HRESULT GeraArquivos(const std::string& modulo, uint16_t mes_inicial,
                                     uint16_t mes_final, BSTR* diretorio, BSTR* arquivos);

  // The IN86 files. The list holds FNPlano.dat, the participants file and
  // the FNFI files, each followed by a carriage return, and one more
  // carriage return at its end.
  [[nodiscard]] HRESULT GeraArquivos86(const std::string& modulo, uint16_t mes_inicial,
                                       uint16_t mes_final, BSTR* diretorio, BSTR* arquivos);

  // The layout report of the financial files of the period, IN68 / IN86,
  // into the reports directory under the name `relatorio`. 0; the company
  // service's failure or E_INVALIDARG for a name that is not a bare file
  // name, before anything is written; a file error code when the report
  // cannot be created or written.
  [[nodiscard]] HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio);
  [[nodiscard]] HRESULT GeraLeiaute86(const std::string& modulo, uint16_t mes_inicial,
                                      uint16_t mes_final, const std::string& relatorio);

 private:
  HRESULT Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista);
  HRESULT Gera86(uint16_t mes_inicial, uint16_t mes_final, std::string& lista);

  CBaseINMestre& m_base;
  const RelogioReal& m_relogio;
};
