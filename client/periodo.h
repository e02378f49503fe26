// The period of the period and report dialogs: the company's allowed days,
// read from the company-period service, and the test of the months the
// operator entered against them.
//
//   PeriodoEmpresa p;                       // days of 01/01/2025 .. 31/12/2025
//   ValidaPeriodo(p, jan, mar).aceito == true
//   ValidaPeriodo(p, mar, jan).mensagem == kMensagemPeriodoInvertido
//
// Pure functions but LePeriodoEmpresa, which calls the service; UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velin68 {

inline constexpr int32_t kMensagemPeriodoInvertido = 1000;  // final month before the initial
inline constexpr int32_t kMensagemForaDoPeriodo = 1001;     // a month outside the company's

struct PeriodoEmpresa {
  uint16_t primeiro_dia = 0;  // day numbers
  uint16_t ultimo_dia = 0;
};

// Which edit takes the focus after a refusal.
enum class Campo { kNenhum, kInicial, kFinal };

struct ResultadoPeriodo {
  bool aceito = false;
  int32_t mensagem = 0;  // message of system "IN" to show when refused
  Campo foco = Campo::kNenhum;
};

// A month as the operator types it: "12/2026", "1/2026" or "122026" ->
// its month number; 0 for a text that is none of these, a month outside 1
// to 12 or a year outside the system's calendar.
uint16_t LeMesDigitado(std::string_view texto);

// The months I and F (month numbers) against the company's period: the
// final month before the initial one first, then the initial month, then
// the final month outside the period.
ResultadoPeriodo ValidaPeriodo(const PeriodoEmpresa& periodo, uint16_t inicial, uint16_t final_);

// The call sites of one dialog's reading of the period.
struct ChamadasPeriodo {
  const char* unidade;  // source unit named in a failure report
  int32_t cria, abre, prepara, le_inicial, le_final;
};
inline constexpr ChamadasPeriodo kChamadasGeraArquivos = {
    "IN68GeraArquivosDlg", 239859, 239861, 239879, 239887, 239895};
inline constexpr ChamadasPeriodo kChamadasImprimir = {"ImprimirDlg", 239537, 239542,
                                                      239551,        239569, 239577};

// Reads the company's period from the company-period service. Each failure
// is reported (QVTrataErro2, the company as context) and the reading goes
// on; what could not be read stays 0.
PeriodoEmpresa LePeriodoEmpresa(const std::string& empresa, uint16_t usuario, int32_t sessao,
                                const ChamadasPeriodo& chamadas);

}  // namespace velin68
