#include "server/generators/accounting/linhas_in86.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/data/dates.h"
#include "common/data/history.h"
#include "common/data/money.h"
#include "server/generators/accounting/contabilidade_comum.h"

namespace qv::contabilidade {

namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
// "%28s" of a blank: the cost centre.
constexpr std::string_view kCentroVazio = "                            ";
static_assert(kCentroVazio.size() == 28);

// "%-28s" of an account code cut to its 28-byte slot: the code's first
// bytes, then blanks to the end of the slot, written in place.
void PoeCodigoConta(RegistroCNCO& cnco, size_t inicio, std::string_view codigo) {
  constexpr size_t kLargura = 28;
  const size_t copiados = std::min(codigo.size(), kLargura);
  std::memcpy(cnco.bytes + inicio - 1, codigo.data(), copiados);
  std::memset(cnco.bytes + inicio - 1 + copiados, ' ', kLargura - copiados);
}

}  // namespace

std::string ComplementoLido(const char* lido, size_t tamanho) {
  std::string texto(lido, strnlen(lido, tamanho));
  if (const size_t cr = texto.find('\r'); cr != std::string::npos) texto.resize(cr + 1);
  std::erase(texto, '\r');
  return texto;
}

std::string MemoIN86(const std::string& modelo, const std::string& complemento,
                     const std::string& nome_debito, const std::string& nome_credito) {
  char expandido[kTamanhoMemoExpandido] = {};
  ExpandeHistorico(modelo.c_str(), complemento.c_str(), expandido, sizeof expandido,
                   nome_debito.c_str(), nome_credito.c_str(), nullptr, nullptr);
  std::string memo(expandido, strnlen(expandido, sizeof expandido));
  // A line feed would split the fixed record into two lines of the file.
  std::replace(memo.begin(), memo.end(), '\n', ' ');
  if (memo.size() > kLarguraMemo) memo.resize(kLarguraMemo);
  memo.append(kLarguraMemo - memo.size(), ' ');
  return memo;
}

void MontaCNCO(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro, bool numera,
               const std::string& memo, RegistroCNCO& cnco) {
  std::string arquivamento;
  AcrescentaDireita(arquivamento, NumeroArquivamento(formas, registro.iData, chave), 12);
  // "%12d" of the entry number (11 characters at most), or "%12s" of a
  // blank: right-aligned in 12 blanks.
  char numero[12];
  std::memset(numero, ' ', sizeof numero);
  if (numera) {
    char digitos[16];
    const auto [fim, erro] = std::to_chars(digitos, digitos + sizeof digitos, registro.lNumero);
    (void)erro;  // a 32-bit number always fits
    const size_t n = static_cast<size_t>(fim - digitos);
    std::memcpy(numero + sizeof numero - n, digitos, n);
  }

  cnco.Poe(1, 8, formas.DDMMAAAA(registro.iData));
  cnco.Poe(37, 28, kCentroVazio);
  cnco.Poe(93, 17, ValorCampo17(registro.cyValor));
  cnco.Poe(111, 12, arquivamento);
  cnco.Poe(123, 12, std::string_view(numero, sizeof numero));
  cnco.Poe(135, kLarguraMemo, memo);
  cnco.Poe(285, 2, kFimDeLinha);
}

void LadoCNCO(std::string_view conta, std::string_view contrapartida, char indicador,
              RegistroCNCO& cnco) {
  PoeCodigoConta(cnco, 9, conta);
  PoeCodigoConta(cnco, 65, contrapartida);
  cnco.bytes[110 - 1] = indicador;
}

void MontaLinhaCNSA(std::string_view data, std::string_view conta, const REG_SALDO_IN68_PS& saldo,
                    std::string& linha) {
  // ValorCampo17 writes the magnitude of any value: the indicators carry
  // the signs.
  const int64_t final = SaldoFinal(saldo);
  linha.clear();
  linha += data;                                 // 1
  AcrescentaEsquerda(linha, conta, 28);          // 9
  linha += ValorCampo17(saldo.cySaldoAnterior);  // 37
  linha += IndicadorDC(saldo.cySaldoAnterior);   // 54
  linha += ValorCampo17(saldo.cyDebitos);        // 55
  linha += ValorCampo17(saldo.cyCreditos);       // 72
  linha += ValorCampo17(final);                  // 89
  linha += IndicadorDC(final);                   // 106
  linha += kFimDeLinha;                          // 107
}

}  // namespace qv::contabilidade
