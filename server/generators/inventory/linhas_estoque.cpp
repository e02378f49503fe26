/*
 * Turns product, movement and inventory records into fixed-width lines. Every number takes one
 * path: DigitosCurtos gives its digits, Digitos17 adds a suffix and the leading zeros, and the
 * result goes either to a Campo function as a string or to a line builder. A builder that prints
 * numbers formats and checks them all before it touches the caller's line, so a refused record
 * leaves that line unchanged. The only state kept between calls is the last date text, in the
 * DatasDosMovimentos the caller passes in.
 */
#include "server/generators/inventory/linhas_estoque.h"

#include <cstring>

#include "common/data/dates.h"
#include "common/data/money.h"

namespace qv::estoque {

namespace {

// The line builders repeat this width as a literal 17 in their Poe calls, so the two must change
// together.
constexpr size_t kLarguraNumero = 17;

// The text of a NUL-terminated field of N bytes (it may fill the field).
template <size_t N>
std::string_view Texto(const char (&campo)[N]) {
  // The view points into the record and is valid only as long as the record is.
  return std::string_view(campo, strnlen(campo, N));
}

// A number field: its digits right-aligned and zero-filled to 17, or more
// digits than 17 (then it does not fit).
struct Numero {
  // INT64_MAX has 19 digits and the longest suffix two, so a non-negative value needs at most 21
  // of these bytes.
  char digitos[32];
  size_t n = 0;

  std::string_view Texto() const { return std::string_view(digitos, n); }
  bool Cabe() const { return n <= kLarguraNumero; }
};

// The digits of FormataMoedaCurta without its comma: the integer part ("0"
// when there is none), then the four decimals less their trailing zeros,
// two at least (12.5 gives "1250", 12.345 "12345", 0 "000"). Built in place
// for the values the records carry (never negative), the library's text
// otherwise; the two agree (linhas_estoque_test.cpp compares them).
void DigitosCurtos(int64_t valor, std::string& lento, char* destino, size_t& n) {
  // A sign in the library's text stays where it is, and Digitos17 then puts its zeros in front of
  // it.
  if (valor < 0) {
    lento = FormataMoedaCurta(valor);
    std::erase(lento, ',');
    std::memcpy(destino, lento.data(), lento.size());
    n = lento.size();
    return;
  }
  char inverso[24];
  size_t k = 0;
  uint64_t inteiro = static_cast<uint64_t>(valor) / 10000;
  // The loop body runs once even for zero, which gives the "0" of values below 1. Digits come out
  // last first: 125000 has the integer part 12, stored as "21" and reversed below.
  do {
    inverso[k++] = static_cast<char>('0' + inteiro % 10);
    inteiro /= 10;
  } while (inteiro != 0);
  n = 0;
  while (k > 0) destino[n++] = inverso[--k];
  uint64_t decimais = static_cast<uint64_t>(valor) % 10000;
  char quatro[4];
  // All four positions are written, so a small remainder keeps its leading zeros: 1 gives "0001".
  for (int i = 3; i >= 0; --i) {
    quatro[i] = static_cast<char>('0' + decimais % 10);
    decimais /= 10;
  }
  // For 125000 the decimals "5000" shrink to "50", which makes "1250" with the integer part.
  size_t casas = 4;
  while (casas > 2 && quatro[casas - 1] == '0') --casas;
  std::memcpy(destino + n, quatro, casas);
  n += casas;
}

// FormataMoedaCurta without its commas, then `sufixo`, zero-filled to 17.
Numero Digitos17(int64_t valor, std::string_view sufixo) {
  char texto[32];
  size_t n = 0;
  std::string lento;
  DigitosCurtos(valor, lento, texto, n);
  std::memcpy(texto + n, sufixo.data(), sufixo.size());
  n += sufixo.size();
  Numero numero;
  // The sizes are unsigned, so the subtraction would wrap for n above 17. A longer number gets no
  // zeros and is kept whole, which lets Cabe detect it.
  const size_t zeros = n < kLarguraNumero ? kLarguraNumero - n : 0;
  std::memset(numero.digitos, '0', zeros);
  std::memcpy(numero.digitos + zeros, texto, n);
  numero.n = zeros + n;
  return numero;
}

}  // namespace

// valida_ is needed because dia_ starts at 0, which may itself be asked for. The returned view
// points into texto_, so it holds only until a call with another day.
std::string_view DatasDosMovimentos::DDMMAAAA(uint16_t dia) {
  if (!valida_ || dia != dia_) {
    texto_ = FormataDiaDDMMAAAA(dia);
    dia_ = dia;
    valida_ = true;
  }
  return texto_;
}

// A number too wide comes back whole, longer than 17 characters; the width check is in the line
// builders.
std::string CampoQuantidade(int64_t quantidade) {
  return std::string(Digitos17(quantidade, "0").Texto());
}

int64_t CustoUnitario(int64_t custo) {
  return custo / kEscalaCusto;
}

std::string CampoCustoUnitario(int64_t custo) {
  return std::string(Digitos17(CustoUnitario(custo), "00").Texto());
}

namespace {

// The total-cost field, or the multiplication's failure.
HRESULT Total17(int64_t quantidade, int64_t custo, Numero& campo) {
  int64_t total = 0;
  // The unit cost is truncated before the multiplication, so the total agrees with the printed
  // unit cost: 2 times 123459999 is 2 x 1.2345, or 2.469.
  if (const HRESULT hr = MultiplicaMoeda(quantidade, CustoUnitario(custo), total); FAILED(hr)) {
    return hr;
  }
  campo = Digitos17(total, "");
  return S_OK;
}

}  // namespace

HRESULT CampoCustoTotal(int64_t quantidade, int64_t custo, std::string& campo) {
  Numero numero;
  if (const HRESULT hr = Total17(quantidade, custo, numero); FAILED(hr)) return hr;
  campo = numero.Texto();
  return S_OK;
}

std::string_view IndicadorEntradaSaida(uint8_t tipo) {
  switch (tipo) {
    case 1:
    case 3:
    case 6:
    case 10:
    case 11:
    case 14:
      return "E";
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
      return "S";
    default:
      return {};
  }
}

void MontaLinhaProduto(std::string_view data, const _REG_PRODUTOPS& produto, LinhaProduto& linha) {
  // Poe writes only as many bytes as its text has, so a reused line must be cleared first.
  linha = LinhaProduto{};
  linha.Poe(1, 8, data);
  linha.PoeEsquerda(9, 20, Texto(produto.cCodigo));
  linha.PoeEsquerda(29, 45, Texto(produto.cDescricao));
  linha.FimDeLinha();
}

HRESULT MontaLinhaMovimento(const _REG_MOVESTOQUEPS& movimento, const _REG_PRODUTOPS& produto,
                            const _REG_CONSULTADOCUMENTOPS& documento, DatasDosMovimentos& datas,
                            LinhaMovimento& linha) {
  const Numero quantidade = Digitos17(movimento.cyQuantidade, "0");
  const Numero unitario = Digitos17(CustoUnitario(movimento.cyCusto), "00");
  Numero total;
  if (const HRESULT hr = Total17(movimento.cyQuantidade, movimento.cyCusto, total); FAILED(hr)) {
    return hr;
  }
  if (!quantidade.Cabe() || !unitario.Cabe() || !total.Cabe()) return DISP_E_OVERFLOW;

  linha = LinhaMovimento{};
  linha.PoeEsquerda(1, 20, Texto(produto.cCodigo));
  linha.Poe(21, 1, Texto(documento.cModeloFiscal).empty() ? "I" : "F");
  linha.PoeEsquerda(22, 3, Texto(documento.cCodigo));
  linha.PoeEsquerda(25, 5, Texto(documento.cSerie));
  linha.PoeEsquerda(30, 12, Texto(movimento.cDocumento));
  linha.Poe(42, 8, datas.DDMMAAAA(movimento.iData));
  // Without this the fifty positions would hold zero bytes instead of blanks.
  linha.PoeEsquerda(50, 50, "");
  linha.PoeEsquerda(100, 3, Texto(produto.cUnidade));
  linha.Poe(103, 17, quantidade.Texto());
  linha.Poe(120, 1, IndicadorEntradaSaida(movimento.cTipo));
  linha.Poe(121, 17, unitario.Texto());
  linha.Poe(138, 17, total.Texto());
  linha.FimDeLinha();
  return S_OK;
}

HRESULT MontaLinhaInventario(std::string_view data, const _REG_INVENTARIOPS& entrada,
                             const _REG_PRODUTOPS& produto, LinhaInventario& linha) {
  const Numero quantidade = Digitos17(entrada.cyQuantidade, "0");
  Numero total;
  if (const HRESULT hr = Total17(entrada.cyQuantidade, entrada.cyCusto, total); FAILED(hr)) {
    return hr;
  }
  if (!quantidade.Cabe() || !total.Cabe()) return DISP_E_OVERFLOW;

  linha = LinhaInventario{};
  linha.Poe(1, 8, data);
  linha.Poe(9, 1, produto.cNaturezaEstoque == 1 ? "3" : "1");
  linha.PoeEsquerda(10, 20, Texto(produto.cCodigo));
  linha.PoeEsquerda(30, 3, Texto(produto.cUnidade));
  linha.Poe(33, 17, quantidade.Texto());
  // This field ends at position 66, leaving 67 and 68 for the line end.
  linha.Poe(50, 17, total.Texto());
  linha.FimDeLinha();
  return S_OK;
}

}  // namespace qv::estoque
