#include "server/generators/inventory/linhas_estoque.h"

#include <cstring>

#include "common/data/dates.h"
#include "common/data/money.h"

namespace qv::estoque {

namespace {

constexpr size_t kLarguraNumero = 17;

// The text of a NUL-terminated field of N bytes (it may fill the field).
template <size_t N>
std::string_view Texto(const char (&campo)[N]) {
  return std::string_view(campo, strnlen(campo, N));
}

// FormataMoedaCurta without its commas, then `sufixo`, zero-filled to 17.
std::string Digitos17(int64_t valor, std::string_view sufixo) {
  std::string digitos = FormataMoedaCurta(valor);
  std::erase(digitos, ',');
  digitos += sufixo;
  if (digitos.size() < kLarguraNumero) digitos.insert(0, kLarguraNumero - digitos.size(), '0');
  return digitos;
}

// The field, or DISP_E_OVERFLOW when its digits pass its width.
HRESULT Cabe(const std::string& campo) {
  return campo.size() <= kLarguraNumero ? S_OK : DISP_E_OVERFLOW;
}

}  // namespace

std::string_view DatasDosMovimentos::DDMMAAAA(uint16_t dia) {
  if (!valida_ || dia != dia_) {
    texto_ = FormataDiaDDMMAAAA(dia);
    dia_ = dia;
    valida_ = true;
  }
  return texto_;
}

std::string CampoQuantidade(int64_t quantidade) {
  return Digitos17(quantidade, "0");
}

int64_t CustoUnitario(int64_t custo) {
  return custo / kEscalaCusto;
}

std::string CampoCustoUnitario(int64_t custo) {
  return Digitos17(CustoUnitario(custo), "00");
}

HRESULT CampoCustoTotal(int64_t quantidade, int64_t custo, std::string& campo) {
  int64_t total = 0;
  if (const HRESULT hr = MultiplicaMoeda(quantidade, CustoUnitario(custo), total); FAILED(hr)) {
    return hr;
  }
  campo = Digitos17(total, "");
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
  linha = LinhaProduto{};
  linha.Poe(1, 8, data);
  linha.PoeEsquerda(9, 20, Texto(produto.cCodigo));
  linha.PoeEsquerda(29, 45, Texto(produto.cDescricao));
  linha.FimDeLinha();
}

HRESULT MontaLinhaMovimento(const _REG_MOVESTOQUEPS& movimento, const _REG_PRODUTOPS& produto,
                            const _REG_CONSULTADOCUMENTOPS& documento, DatasDosMovimentos& datas,
                            LinhaMovimento& linha) {
  const std::string quantidade = CampoQuantidade(movimento.cyQuantidade);
  const std::string unitario = CampoCustoUnitario(movimento.cyCusto);
  std::string total;
  HRESULT hr = CampoCustoTotal(movimento.cyQuantidade, movimento.cyCusto, total);
  if (SUCCEEDED(hr)) hr = Cabe(quantidade);
  if (SUCCEEDED(hr)) hr = Cabe(unitario);
  if (SUCCEEDED(hr)) hr = Cabe(total);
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
  linha.Poe(103, 17, quantidade);
  linha.Poe(120, 1, IndicadorEntradaSaida(movimento.cTipo));
  linha.Poe(121, 17, unitario);
  linha.Poe(138, 17, total);
  linha.FimDeLinha();
  return S_OK;
}

HRESULT MontaLinhaInventario(std::string_view data, const _REG_INVENTARIOPS& entrada,
                             const _REG_PRODUTOPS& produto, LinhaInventario& linha) {
  const std::string quantidade = CampoQuantidade(entrada.cyQuantidade);
  std::string total;
  HRESULT hr = CampoCustoTotal(entrada.cyQuantidade, entrada.cyCusto, total);
  if (SUCCEEDED(hr)) hr = Cabe(quantidade);
  if (SUCCEEDED(hr)) hr = Cabe(total);
  if (FAILED(hr)) return hr;

  linha = LinhaInventario{};
  linha.Poe(1, 8, data);
  linha.Poe(9, 1, produto.cNaturezaEstoque == 1 ? "3" : "1");
  linha.PoeEsquerda(10, 20, Texto(produto.cCodigo));
  linha.PoeEsquerda(30, 3, Texto(produto.cUnidade));
  linha.Poe(33, 17, quantidade);
  linha.Poe(50, 17, total);
  linha.FimDeLinha();
  return S_OK;
}

}  // namespace qv::estoque
