// CQVCFRTDados: the suite's data class of the CFRT register of participants
// (customers, suppliers, ...), as the IN86 financial files read it. A
// participant is an account of the chart: the reader joins what the chart
// service answers for the account (name, CNPJ/CPF, code) with what the
// participant service answers for the register entry (person kind,
// registrations, CEI, address).
//
//   CQVCFRTDados leitor;
//   HRESULT hr = leitor.Inicializa(empresa, usuario, sessao);
//   int32_t n = 0;
//   hr = leitor.ContaCategoria('C', 'X', &n);
//   for (int32_t i = 0; i < n; ++i) {
//     uint32_t chave = 0;
//     char mais = 'N';
//     hr = leitor.ProximaChave('C', 'X', n, &chave, &mais);
//     DadosParticipante dados;
//     leitor.Limpa(dados);
//     dados.lChave = chave;
//     hr = leitor.Le(dados, 0);
//   }
//
// Every call to either service is made again while the service answers that
// its server is unavailable (HR_RPC_S_SERVER_UNAVAILABLE): at most
// kTentativasCFRT attempts, with a pause after each unavailable answer that
// is followed by another attempt (500 ms; tests shorten it). When the final
// answer is a failure both services are released; the next Inicializa
// creates them again. The services are created through the activation
// routine of the common library (retries and event log).
//
// One object per generator run, on its thread; the pause blocks that thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/unknown.h"
#include "suite/chart_services.h"

inline constexpr int kTentativasCFRT = 400;

// One participant as the reader delivers it. Texts are code page 1252,
// NUL-terminated inside their field.
struct DadosParticipante {
  uint32_t lChave;               // register key; set by the caller before Le
  char cCodigo[33];              // participant code (the account's code)
  char cCNPJ[21];                // CNPJ or CPF, possibly punctuated
  char cTipoPessoa;              // kPessoaFisica or kPessoaJuridica
  char cNome[53];                // name (Razão Social)
  char cInscricaoEstadual[21];   // state registration
  char cInscricaoMunicipal[21];  // municipal registration
  char cCEI[13];
  char cLogradouro[61];  // street
  int32_t lNumero;       // house number, 0 = none
  char cSemNumero;       // 'S' when the address has no number
  char cComplemento[33];
  char cBairro[21];
  char cCidade[21];
  char cPais[21];
  char cUF[3];
  char cCEP[11];  // postal code, possibly punctuated
};

class CQVCFRTDados {
 public:
  CQVCFRTDados() = default;
  CQVCFRTDados(const CQVCFRTDados&) = delete;
  CQVCFRTDados& operator=(const CQVCFRTDados&) = delete;

  // Stores the session; a company other than the stored one drops the key
  // batch. Creates the services not yet created, opens the chart service
  // with its opening record and its two preparatory calls, then the
  // participant service. The first failing status.
  [[nodiscard]] HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao);

  // The number of register entries of the category; the selector goes to the
  // service as text ("X" as is, another character as its decimal code).
  [[nodiscard]] HRESULT ContaCategoria(char categoria, char selecao, int32_t* quantidade);

  // The next key of the category in the service's order, fetched `lote`
  // keys at a time. *mais is 'S' while keys remain, 'N' on the last key of
  // the category (by its count), on a key 0, or when the list is exhausted
  // (then *chave is 0). Another category or selector starts the list over.
  [[nodiscard]] HRESULT ProximaChave(char categoria, char selecao, int32_t lote, uint32_t* chave,
                                     char* mais);

  // Every byte of the participant data zero.
  static void Limpa(DadosParticipante& dados);

  // Fills the data of dados.lChave: the chart's account, then the register
  // entry. `opcoes` is 0. The first failing status (the data then hold what
  // was read before it).
  [[nodiscard]] HRESULT Le(DadosParticipante& dados, int32_t opcoes);

  // The pause after an unavailable answer is 500 ms; tests shorten it. The
  // number of attempts does not change.
  static void DefinePausaParaTeste(std::chrono::milliseconds pausa);

 private:
  // Runs `chamada` under the retry policy; a final failure releases the
  // services.
  template <class Chamada>
  HRESULT Repete(Chamada chamada);
  void Libera();

  std::string empresa_;
  uint16_t usuario_ = 0;
  int32_t sessao_ = 0;
  ComPtr<IQVDF_Plano> plano_;  // non-null iff created (and not released since)
  ComPtr<IQVDF_CFRT> cfrt_;    // likewise

  // The key list being delivered: valid iff `lista_ativa_`.
  bool lista_ativa_ = false;
  char categoria_ = 0;
  char selecao_ = 0;
  int32_t restantes_ = 0;       // keys of the category still to deliver
  std::vector<uint32_t> lote_;  // the batch held; empty when none
  size_t proxima_ = 0;          // index of the next key of lote_
};
