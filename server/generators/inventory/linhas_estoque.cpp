#include "server/generators/inventory/linhas_estoque.h"

#include <cstring>

#include "common/data/dates.h"
#include "common/data/money.h"
#include "server/generators/inventory/in_estoque.h"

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

// The digits of a count of units of a field (thousandths of a unit for a
// quantity, ten-thousandths for a unit cost, cents for a total) right-aligned
// and zero-filled to 17, or more digits than 17 (then it does not fit).
Numero Digitos17(uint64_t valor) {
  char inverso[24];
  size_t k = 0;
  do {
    inverso[k++] = static_cast<char>('0' + valor % 10);
    valor /= 10;
  } while (valor != 0);
  Numero numero;
  const size_t zeros = k < kLarguraNumero ? kLarguraNumero - k : 0;
  std::memset(numero.digitos, '0', zeros);
  numero.n = zeros;
  while (k > 0) numero.digitos[numero.n++] = inverso[--k];
  return numero;
}

// The field of a currency value (ten-thousandths) held at `casas` implied
// decimals (1 to 4): QVES_E_VALOR_DO_CAMPO for a negative value (the fields
// carry no sign) or, when `exato`, for a value with more decimals than the
// field holds; otherwise the extra decimals are dropped (truncated).
// DISP_E_OVERFLOW when the digits do not fit the 17 positions.
HRESULT Campo17(int64_t valor, int casas, bool exato, Numero& campo) {
  if (valor < 0) return QVES_E_VALOR_DO_CAMPO;
  uint64_t divisor = 1;
  for (int i = casas; i < 4; ++i) divisor *= 10;
  const uint64_t magnitude = static_cast<uint64_t>(valor);
  if (exato && magnitude % divisor != 0) return QVES_E_VALOR_DO_CAMPO;
  Numero numero = Digitos17(magnitude / divisor);
  if (!numero.Cabe()) return DISP_E_OVERFLOW;
  campo = numero;
  return S_OK;
}

HRESULT Quantidade17(int64_t quantidade, Numero& campo) {
  return Campo17(quantidade, kCasasQuantidade, true, campo);
}

HRESULT Unitario17(int64_t custo, Numero& campo) {
  return Campo17(CustoUnitario(custo), kCasasCustoUnitario, true, campo);
}

// The total-cost field, or the failure of the multiplication or of the field.
HRESULT Total17(int64_t quantidade, int64_t custo, Numero& campo) {
  int64_t total = 0;
  if (const HRESULT hr = MultiplicaMoeda(quantidade, CustoUnitario(custo), total); FAILED(hr)) {
    return hr;
  }
  return Campo17(total, kCasasCustoTotal, false, campo);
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

HRESULT CampoQuantidade(int64_t quantidade, std::string& campo) {
  Numero numero;
  if (const HRESULT hr = Quantidade17(quantidade, numero); FAILED(hr)) return hr;
  campo = numero.Texto();
  return S_OK;
}

int64_t CustoUnitario(int64_t custo) {
  return custo / kEscalaCusto;
}

HRESULT CampoCustoUnitario(int64_t custo, std::string& campo) {
  Numero numero;
  if (const HRESULT hr = Unitario17(custo, numero); FAILED(hr)) return hr;
  campo = numero.Texto();
  return S_OK;
}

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
  Numero quantidade, unitario, total;
  HRESULT hr = Quantidade17(movimento.cyQuantidade, quantidade);
  if (SUCCEEDED(hr)) hr = Unitario17(movimento.cyCusto, unitario);
  if (SUCCEEDED(hr)) hr = Total17(movimento.cyQuantidade, movimento.cyCusto, total);
  if (FAILED(hr)) return hr;

  linha = LinhaMovimento{};
  linha.PoeEsquerda(1, 20, Texto(produto.cCodigo));
  linha.Poe(21, 1, Texto(documento.cModeloFiscal).empty() ? "I" : "F");
  linha.PoeEsquerda(22, 3, Texto(documento.cCodigo));
  linha.PoeEsquerda(25, 5, Texto(documento.cSerie));
  linha.PoeEsquerda(30, 12, Texto(movimento.cDocumento));
  linha.Poe(42, 8, datas.DDMMAAAA(movimento.iData));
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
  Numero quantidade, total;
  HRESULT hr = Quantidade17(entrada.cyQuantidade, quantidade);
  if (SUCCEEDED(hr)) hr = Total17(entrada.cyQuantidade, entrada.cyCusto, total);
  if (FAILED(hr)) return hr;

  linha = LinhaInventario{};
  linha.Poe(1, 8, data);
  linha.Poe(9, 1, produto.cNaturezaEstoque == 1 ? "3" : "1");
  linha.PoeEsquerda(10, 20, Texto(produto.cCodigo));
  linha.PoeEsquerda(30, 3, Texto(produto.cUnidade));
  linha.Poe(33, 17, quantidade.Texto());
  linha.Poe(50, 17, total.Texto());
  linha.FimDeLinha();
  return S_OK;
}

}  // namespace qv::estoque
