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
  char* slot = cnco.bytes + inicio - 1;
  if (codigo.size() >= kLarguraCodigoConta) {  // a code already padded to the slot
    std::memcpy(slot, codigo.data(), kLarguraCodigoConta);
    return;
  }
  std::memcpy(slot, codigo.data(), codigo.size());
  std::memset(slot + codigo.size(), ' ', kLarguraCodigoConta - codigo.size());
}

}  // namespace

size_t ComplementoNoLugar(char* lido, size_t tamanho) {
  const size_t n = strnlen(lido, tamanho);
  const char* cr = static_cast<const char*>(std::memchr(lido, '\r', n));
  // Up to the first carriage return, which is then removed like any other:
  // the text before it is the complement.
  const size_t fim = cr == nullptr ? n : static_cast<size_t>(cr - lido);
  if (fim < tamanho) lido[fim] = '\0';
  return fim;
}

void PoeMemoIN86(const std::string& modelo, const char* complemento, const std::string& nome_debito,
                 const std::string& nome_credito, RegistroCNCO& cnco) {
  char expandido[kTamanhoMemoExpandido];
  ExpandeHistorico(modelo.c_str(), complemento, expandido, sizeof expandido, nome_debito.c_str(),
                   nome_credito.c_str(), nullptr, nullptr);
  char* memo = cnco.bytes + kInicioMemo - 1;
  const size_t n = std::min(strnlen(expandido, sizeof expandido), kLarguraMemo);
  std::memcpy(memo, expandido, n);
  // A line feed would split the fixed record into two lines of the file.
  char* const fim = memo + n;
  for (char* lf = memo; (lf = static_cast<char*>(
                             std::memchr(lf, '\n', static_cast<size_t>(fim - lf)))) != nullptr;) {
    *lf++ = ' ';
  }
  std::memset(memo + n, ' ', kLarguraMemo - n);
}

void MontaCNCO(FormasDaData& formas, uint32_t chave, const _REG_LANCAMENTOPS& registro, bool numera,
               RegistroCNCO& cnco) {
  // "%12s" of the archive number (MMYY, "-", "%07u" of the key), cut to 12.
  char arquivamento[16 + kDigitosDaChave];
  const std::string_view mmaa = std::string_view(formas.MMAA(registro.iData)).substr(0, 16);
  const size_t n = EscreveNumeroArquivamento(mmaa, chave, arquivamento);
  char* campo = cnco.bytes + 111 - 1;
  if (n < 12) {
    std::memset(campo, ' ', 12 - n);
    std::memcpy(campo + 12 - n, arquivamento, n);
  } else {
    std::memcpy(campo, arquivamento, 12);
  }

  // "%12d" of the entry number (11 characters at most), or "%12s" of a
  // blank: right-aligned in 12 blanks.
  char* numero = cnco.bytes + 123 - 1;
  std::memset(numero, ' ', 12);
  if (numera) {
    char digitos[16];
    const auto [fim, erro] = std::to_chars(digitos, digitos + sizeof digitos, registro.lNumero);
    (void)erro;  // a 32-bit number always fits
    const size_t nd = static_cast<size_t>(fim - digitos);
    std::memcpy(numero + 12 - nd, digitos, nd);
  }

  cnco.Poe(1, 8, formas.DDMMAAAA(registro.iData));
  cnco.Poe(37, 28, kCentroVazio);
  ValorCampo17(registro.cyValor, cnco.bytes + 93 - 1);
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
