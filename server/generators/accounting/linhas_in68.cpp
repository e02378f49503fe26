#include "server/generators/accounting/linhas_in68.h"

#include "common/data/dates.h"
#include "common/data/money.h"
#include "server/generators/accounting/contabilidade_comum.h"

namespace qv::contabilidade {

namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
constexpr std::string_view kTipoOperacao = "000";
// "%28s" of a blank: the cost centre and the expense centre.
constexpr std::string_view kCentroVazio = "                            ";
static_assert(kCentroVazio.size() == 28);

}  // namespace

namespace {

// The complement as the line carries it, into `texto`: every carriage
// return becomes a blank, every line feed "|".
void TrocaQuebras(std::string_view complemento, std::string& texto) {
  texto.assign(complemento);
  for (char& c : texto) {
    if (c == '\r') {
      c = ' ';
    } else if (c == '\n') {
      c = '|';
    }
  }
}

}  // namespace

void CamposLancamentoIN68(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro,
                          std::string_view complemento, std::string_view conta_debito,
                          std::string_view conta_credito, LancamentoIN68& campos) {
  campos.data = formas.DDMMAAAA(registro.iData);
  campos.conta_debito = conta_debito;
  campos.conta_credito = conta_credito;
  char valor[kLarguraMaximaCentavos];
  campos.valor.assign(valor, CampoCentavos(registro.cyValor, valor));
  campos.historico = CodigoComDigito(registro.iHistorico);
  TrocaQuebras(complemento, campos.complemento);
  campos.arquivamento = NumeroArquivamento(formas, registro.iData, chave);
}

void MontaLinhaCNLC(const LancamentoIN68& l, char indicador, std::string& linha) {
  const bool debito = indicador == 'D';
  linha.clear();
  linha += l.data;                                                           // 1
  AcrescentaEsquerda(linha, debito ? l.conta_debito : l.conta_credito, 28);  // 9
  linha += l.valor;                                                          // 37
  linha += indicador;                                                        // 54
  AcrescentaEsquerda(linha, debito ? l.conta_credito : l.conta_debito, 28);  // 55
  linha += kTipoOperacao;                                                    // 83
  linha += kCentroVazio;                                                     // 86
  linha += kCentroVazio;                                                     // 114
  AcrescentaEsquerda(linha, l.historico, 4);                                 // 142
  AcrescentaEsquerda(linha, l.complemento, 145);                             // 146
  linha += l.arquivamento;                                                   // 291
  linha += kFimDeLinha;                                                      // 303
}

void MontaLinhaCNSM(std::string_view data, std::string_view conta, const REG_SALDO_IN68_PS& saldo,
                    std::string& linha) {
  // The opening and closing balances: the cents of the magnitude
  // (CampoCentavosDC) and the indicator.
  const auto acrescenta_dc = [&linha](int64_t valor) {
    char campo[kLarguraCampo17];
    ValorCampo17(valor, campo);
    linha.append(campo, sizeof campo);
    linha += IndicadorDC(valor);
  };
  linha.clear();
  linha += data;                                  // 1
  AcrescentaEsquerda(linha, conta, 28);           // 9
  acrescenta_dc(saldo.cySaldoAnterior);           // 37, 54
  AcrescentaCentavos(linha, saldo.cyDebitos);     // 55
  AcrescentaCentavos(linha, saldo.cyCreditos);    // 72
  acrescenta_dc(SaldoFinal(saldo));               // 89, 106
  linha += kFimDeLinha;                           // 107
}

void MontaLinhaTBPlano(const _RegContaPS& conta, std::string& linha) {
  linha.clear();
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cCodigo), 28);         // 1
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cClassificacao), 32);  // 29
  AcrescentaEsquerda(linha, TextoDoCampo(conta.cNome), 52);           // 61
  linha += kFimDeLinha;                                               // 113
}

void MontaLinhaTBHist(uint16_t codigo, const _REG_HISTORICOPS& historico, std::string& linha) {
  linha.clear();
  AcrescentaEsquerda(linha, CodigoComDigito(codigo), 4);          // 1
  AcrescentaEsquerda(linha, TextoDoCampo(historico.cTexto), 70);  // 5
  linha += kFimDeLinha;                                           // 75
}

}  // namespace qv::contabilidade
