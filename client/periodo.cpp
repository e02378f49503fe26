/*
 * Reads a month typed by the operator, fetches the company's allowed days from a COM service and
 * checks a pair of months against them. The check compares month numbers, so days are reduced to
 * their months first. The service must be created, opened and prepared before its two dates are
 * read.
 */
#include "client/periodo.h"

#include "client/rindel.h"
#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/accounting_services.h"

namespace velin68 {

uint16_t LeMesDigitado(std::string_view texto) {
  std::string_view mes_texto;
  std::string_view ano_texto;
  if (const size_t barra = texto.find('/'); barra != std::string_view::npos) {
    mes_texto = texto.substr(0, barra);
    ano_texto = texto.substr(barra + 1);
  } else if (texto.size() == 6) {
    mes_texto = texto.substr(0, 2);
    ano_texto = texto.substr(2);
  }
  // Gives -1 for a wrong length or a non-digit, which the range test below refuses. Text with no
  // slash and not six long leaves both parts empty and fails here too; "12/2026/1" fails because
  // its year part is "2026/1".
  const auto numero = [](std::string_view digitos, size_t minimo, size_t maximo) {
    if (digitos.size() < minimo || digitos.size() > maximo) return -1;
    int valor = 0;
    for (const char c : digitos) {
      if (c < '0' || c > '9') return -1;
      valor = valor * 10 + (c - '0');
    }
    return valor;
  };
  const int m = numero(mes_texto, 1, 2);
  const int a = numero(ano_texto, 4, 4);
  if (m < 1 || m > 12 || a < kPrimeiroAnoValido || a > kUltimoAnoValido) return 0;
  return MesParaNumero(static_cast<uint16_t>(m), static_cast<uint16_t>(a));
}

ResultadoPeriodo ValidaPeriodo(const PeriodoEmpresa& periodo, uint16_t inicial, uint16_t final_) {
  // Whole months count: a period starting on 10/02/2025 admits all of February.
  const uint16_t a = MesDoDia(periodo.primeiro_dia);
  const uint16_t b = MesDoDia(periodo.ultimo_dia);
  // The order is tested first, so a reversed pair gets this message even when both months lie
  // outside the period.
  if (final_ < inicial) return {false, kMensagemPeriodoInvertido, Campo::kInicial};
  if (inicial < a || inicial > b) return {false, kMensagemForaDoPeriodo, Campo::kInicial};
  if (final_ < a || final_ > b) return {false, kMensagemForaDoPeriodo, Campo::kFinal};
  return {true, 0, Campo::kNenhum};
}

PeriodoEmpresa LePeriodoEmpresa(const std::string& empresa, uint16_t usuario, int32_t sessao,
                                const ChamadasPeriodo& c) {
  PeriodoEmpresa periodo;
  ComPtr<IQVDF_PeriodoEmpresa> servico;
  HRESULT hr = CoCreateInstance(CLSID_QVDF_PeriodoEmpresa, nullptr, CLSCTX_SERVER,
                                IID_IQVDF_PeriodoEmpresa, servico.ReceiveVoid());
  const OrigemErro origem{c.unidade, empresa};
  // Without the service there is no object to call, so both days stay 0; later failures are
  // reported and the next call is still made.
  if (FAILED(hr)) {
    QVTrataErro2(hr, c.cria, 0, origem);
    return periodo;  // nothing to call
  }
  CComBSTR bs_empresa;
  if (FAILED(hr = bs_empresa.AssignCp1252(empresa))) QVTrataErro2(hr, c.abre, 0, origem);
  if (FAILED(hr = servico->Abre(bs_empresa, usuario, sessao))) QVTrataErro2(hr, c.abre, 0, origem);
  if (FAILED(hr = servico->Prepara())) QVTrataErro2(hr, c.prepara, 0, origem);
  if (FAILED(hr = servico->LeDataInicial(&periodo.primeiro_dia))) {
    QVTrataErro2(hr, c.le_inicial, 0, origem);
  }
  if (FAILED(hr = servico->LeDataFinal(&periodo.ultimo_dia))) {
    QVTrataErro2(hr, c.le_final, 0, origem);
  }
  return periodo;
}

}  // namespace velin68
