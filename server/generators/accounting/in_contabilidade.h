// CINContabilidade: the accounting generator of module "CN". It writes the
// fiscal files of the company's accounting into the session's company
// directory, and the "Leiaute dos Registros" report that documents them.
//
// IN68 (GeraArquivos), for the months of the period:
//   CNLC<MMYY>.dat  journal entries, one line per side (303 bytes or longer)
//   CNSM<MMYY>.dat  monthly balances of every account (108 bytes or longer)
//   TBPlano.dat     chart of accounts
//   TBHist.dat      standard histories
// Every line is added by opening the file, appending and closing it again,
// so a crash leaves every completed line on disk.
//
// IN86 (GeraArquivos86):
//   CNCO<MMYY>.txt  journal entries, fixed 286-byte records (CNCO<YYYY>.txt
//                   for the whole period with the single-file flag)
//   CNSA<MMYY>.txt  monthly balances (CNSA<YYYY>.txt with the flag)
//   CNPlano.txt     chart of accounts, fixed 112-byte records
// The memo of an entry is its standard history expanded with its complement
// (read from the accounting product's CNLH<MMYY>.DAT) and the names of its
// accounts.
//
//   CINContabilidade contabilidade(base);
//   CComBSTR diretorio, arquivos;
//   HRESULT hr = contabilidade.GeraArquivos("CN", mes_inicial, mes_final,
//                                           diretorio.Receive(), arquivos.Receive());
//   // arquivos: "CNLC0125.dat\rCNSM0125.dat\rTBPlano.dat\rTBHist.dat\r"
//
// Results: 0; the first failing status of a service or of a file (file
// error codes, file_codes.h); QVCN_E_CONTA_FORA_DO_PLANO for an entry or a
// balance whose account the chart does not list (the run ends there and the
// event log names the entry and the key); QVCN_E_TOTAL_NEGATIVO for an IN86
// balance with a negative debit or credit total (the event log names it). On failure the files
// already written stay and the out-parameters are left as they were.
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

// An entry or a balance names an account key that the chart service does not
// list: its lines would name an account that the chart file lacks.
inline constexpr HRESULT QVCN_E_CONTA_FORA_DO_PLANO = MakeHResult(0x80040301u);
// A balance of the IN86 balance file has a negative debit or credit total:
// its unsigned field would carry the magnitude and the line would not add
// up.
inline constexpr HRESULT QVCN_E_TOTAL_NEGATIVO = MakeHResult(0x80040302u);

class CINContabilidade {
 public:
  // `base` and `relogio` (the clock that dates the IN86 chart file) outlive
  // the object.
  explicit CINContabilidade(CBaseINMestre& base, const RelogioReal& relogio = RelogioDoSistema());
  CINContabilidade(const CINContabilidade&) = delete;
  CINContabilidade& operator=(const CINContabilidade&) = delete;

  // The IN68 files of the months mes_inicial to mes_final (month numbers).
  // On success *diretorio receives the company directory and *arquivos the
  // names written, each followed by a carriage return: the CNLC files, the
  // CNSM files, TBPlano.dat, TBHist.dat. E_POINTER for a null out.
  [[nodiscard]] HRESULT GeraArquivos(const std::string& modulo, uint16_t mes_inicial,
                                     uint16_t mes_final, BSTR* diretorio, BSTR* arquivos);

  // The IN86 files; with `arquivo_unico` non-zero one CNCO and one CNSA file
  // for the whole period, named by the year of its first month. The list
  // holds the CNCO names, the CNSA names, CNPlano.txt.
  [[nodiscard]] HRESULT GeraArquivos86(const std::string& modulo, uint16_t mes_inicial,
                                       uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                                       int32_t arquivo_unico);

  // The layout report of the accounting files of the period, IN68 / IN86,
  // into the reports directory under the name `relatorio`. 0; the company
  // service's failure or E_INVALIDARG for a name that is not a bare file
  // name, before anything is written; a file error code when the report
  // cannot be created or written (the report path then keeps what it held).
  [[nodiscard]] HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                    uint16_t mes_final, const std::string& relatorio);
  [[nodiscard]] HRESULT GeraLeiaute86(const std::string& modulo, uint16_t mes_inicial,
                                      uint16_t mes_final, const std::string& relatorio,
                                      int32_t arquivo_unico);

 private:
  HRESULT Gera68(uint16_t mes_inicial, uint16_t mes_final, std::string& lista);
  HRESULT Gera86(uint16_t mes_inicial, uint16_t mes_final, int32_t arquivo_unico,
                 std::string& lista);

  CBaseINMestre& m_base;
  const RelogioReal& m_relogio;
};
