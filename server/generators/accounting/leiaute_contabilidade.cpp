// The "Leiaute dos Registros" report of the accounting files: after the
// report's header, one block per accounting file of the period's file list,
// each with the file's fields, their pictures and starting positions. The
// positions are those where linhas_in68.h and linhas_in86.h put the fields.
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"
#include "server/generators/accounting/in_contabilidade.h"

namespace {

// The field lines of each block, in UTF-8.
constexpr std::string_view kLancamentos68[] = {
    "D|01|Data do Lançamento|Picture 9(08)|01",
    "D|02|Conta Analítica|Picture X(28)|09",
    "D|03|Valor do Lançamento|Picture X(17)|37",
    "D|04|Indicador de Débito/Crédito|Picture X(01)|54",
    "D|05|Contrapartida|Picture X(28)|55",
    "D|06|Tipo de Operação|Picture 9(03)|83",
    "D|07|Centro de Custo ou Produção|Picture X(28)|86",
    "D|08|Centro de Despesa|Picture X(28)|114",
    "D|09|Histórico Padrão|Picture X(04)|142",
    "D|10|Histórico Complementar|Picture X(145)|146",
    "D|11|Número de Arquivamento|Picture X(12)|291",
    "D|12|Final de Linha (Fixo CR/LF)|Picture X(02)|303",
};
constexpr std::string_view kSaldos[] = {
    "D|1|Data do Saldo Inicial|Picture 9(08)|01",
    "D|2|Conta Analítica|Picture X(28)|09",
    "D|3|Valor do Saldo Inicial do Mês|Picture 9(17)|37",
    "D|4|Indicador de Débito/Crédito|Picture X(01)|54",
    "D|5|Valor Total dos Débitos|Picture 9(17)|55",
    "D|6|Valor Total dos Créditos|Picture 9(17)|72",
    "D|7|Valor do Saldo Final Acumulado|Picture 9(17)|89",
    "D|8|Indicador de Débito/Crédito|Picture X(01)|106",
    "D|9|Final de Linha (Fixo CR/LF)|Picture X(02)|107",
};
constexpr std::string_view kPlano68[] = {
    "D|1|Código|Picture X(28)|01",
    "D|2|Classificação|Picture X(32)|29",
    "D|3|Nome|Picture X(52)|61",
    "D|4|Final de Linha (Fixo CR/LF)|Picture X(02)|113",
};
constexpr std::string_view kHistoricos68[] = {
    "D|1|Código|Picture X(04)|01",
    "D|2|Nome|Picture X(70)|05",
    "D|3|Final de Linha (Fixo CR/LF)|Picture X(02)|75",
};
constexpr std::string_view kLancamentos86[] = {
    "D|01|Data do Lançamento|Picture 9(08)|01",
    "D|02|Conta Analítica|Picture X(28)|09",
    "D|03|Centro de Custo/Despesa|Picture X(28)|37",
    "D|04|Contrapartida|Picture X(28)|65",
    "D|05|Valor|Picture 9(17)|93",
    "D|06|Indicador de Débito/Crédito|Picture X(01)|110",
    "D|07|Número de Arquivamento|Picture X(12)|111",
    "D|08|Número de Lançamento|Picture X(12)|123",
    "D|09|Histórico|Picture X(150)|135",
    "D|10|Final de Linha (Fixo CR/LF)|Picture X(02)|285",
};
constexpr std::string_view kPlano86[] = {
    "D|1|Data de Atualização|Picture X(08)|01", "D|2|Código da Conta|Picture X(28)|09",
    "D|3|Tipo da Conta|Picture X(1)|37",        "D|4|Código da Conta Título|Picture X(28)|38",
    "D|5|Descrição da Conta|Picture X(45)|66",  "D|6|Final de Linha (Fixo CR/LF)|Picture X(02)|111",
};

// One block: its title (after the file name) and its field lines, in code
// page 1252.
struct Bloco {
  std::string titulo;
  std::vector<std::string> linhas;
};

Bloco Converte(std::string_view titulo, std::span<const std::string_view> linhas) {
  Bloco bloco{qv::text::Utf8ToCp1252(titulo), {}};
  for (std::string_view linha : linhas) bloco.linhas.push_back(qv::text::Utf8ToCp1252(linha));
  return bloco;
}

// Characters `inicio` (from 1) to inicio + n - 1 of the name equal `texto`.
bool Trecho(std::string_view nome, size_t inicio, std::string_view texto) {
  return nome.size() >= inicio - 1 + texto.size() && nome.substr(inicio - 1, texto.size()) == texto;
}

// The block of an upper-cased file name, or null when none applies.
const Bloco* BlocoIN68(std::string_view nome) {
  static const Bloco lancamentos = Converte("|Lançamentos|", kLancamentos68);
  static const Bloco saldos = Converte("|Saldos|", kSaldos);
  static const Bloco plano = Converte("|Plano de Contas|", kPlano68);
  static const Bloco historicos = Converte("|Históricos|", kHistoricos68);
  if (Trecho(nome, 3, "LC")) return &lancamentos;
  if (Trecho(nome, 3, "SM")) return &saldos;
  if (Trecho(nome, 1, "TBPLANO")) return &plano;
  if (Trecho(nome, 1, "TBHIST")) return &historicos;
  return nullptr;
}

const Bloco* BlocoIN86(std::string_view nome) {
  static const Bloco lancamentos = Converte("|Lançamentos|", kLancamentos86);
  static const Bloco saldos = Converte("|Saldos|", kSaldos);
  static const Bloco plano = Converte("|Plano de Contas|", kPlano86);
  if (Trecho(nome, 3, "CO")) return &lancamentos;
  if (Trecho(nome, 3, "SA")) return &saldos;
  if (Trecho(nome, 1, "CNPLANO")) return &plano;
  return nullptr;
}

// The whole writer: preamble (company name, file list, report file), header,
// one block per file that has one.
HRESULT EscreveLeiaute(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                       uint16_t mes_final, const std::string& nome, int32_t arquivo_unico,
                       const Bloco* (*bloco_de)(std::string_view)) {
  CRelatorioIN relatorio(base);
  // 1 to 3.
  if (HRESULT hr = relatorio.Preambulo(modulo, mes_inicial, mes_final, arquivo_unico, nome);
      hr != S_OK) {
    return hr;
  }
  // 4.
  relatorio.EscreveCabecalho(TipoRelatorio::kLeiaute);
  // 5.
  const std::vector<std::string>& arquivos = base.ArquivosGerados();
  for (size_t i = 0; i < arquivos.size(); ++i) {
    const Bloco* bloco = bloco_de(arquivos[i]);
    if (bloco == nullptr) continue;
    relatorio.Escreve(MarcaSecao(i));
    relatorio.Escreve("Arquivo: |");
    relatorio.Escreve(arquivos[i]);
    relatorio.Linha(bloco->titulo);
    relatorio.Linha("D||||");
    for (const std::string& linha : bloco->linhas) relatorio.Linha(linha);
  }
  // 6.
  return relatorio.Conclui();
}

}  // namespace

HRESULT CINContabilidade::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                      uint16_t mes_final, const std::string& relatorio) {
  try {
    return EscreveLeiaute(m_base, modulo, mes_inicial, mes_final, relatorio, 0, BlocoIN68);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CINContabilidade::GeraLeiaute86(const std::string& modulo, uint16_t mes_inicial,
                                        uint16_t mes_final, const std::string& relatorio,
                                        int32_t arquivo_unico) {
  try {
    return EscreveLeiaute(m_base, modulo, mes_inicial, mes_final, relatorio, arquivo_unico,
                          BlocoIN86);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
