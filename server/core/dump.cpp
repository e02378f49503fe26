#include "server/core/dump.h"

#include <algorithm>
#include <cstring>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"
#include "server/core/relatorio_arquivo_gerado.h"

namespace {

// Records shown at the start and at the end of every file.
constexpr uint64_t kRegistrosPorParte = 30;
// Characters of a record's data per content line.
constexpr size_t kLarguraLinha = 100;

// After "D|" each row is exactly 100 wide, as kLarguraLinha. A number ends on the column it names:
// the 0 of "10" stands in column 10, above an I.
constexpr std::string_view kRegua[] = {
    "D|1       10        20        30        40        50        60        70        80        90"
    "       100",
    "D|123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
    "1234567890",
    "D|I--------I---------I---------I---------I---------I---------I---------I---------I---------I"
    "---------I",
};

struct Rotulo {
  std::string_view prefixo;
  std::string_view rotulo;  // UTF-8
};

constexpr Rotulo kPrimeiroGrupo[] = {
    {"CNLC", "     Lançamentos"},
    {"CNSM", "     Saldos"},
    {"TBPLANO", "     Plano de Contas"},
    {"TBHIST", "     Históricos"},
};

// Tested in this order; the first match gives the label.
constexpr Rotulo kSegundoGrupo[] = {
    {"CNCO", "     Lançamentos"},
    {"CNSA", "     Saldos"},
    {"CNPLANO", "     Plano de Contas"},
    {"FNCFRT", "     C F R T"},
    {"FNCF", "     Clientes/Fornecedores"},
    {"TBCATEGO", "     Categoria PJ/PF"},
    {"TBTIPDOC", "     Tipo de Documento"},
    {"FNFI", "     Titulos/Baixas"},
    {"FNPLANO", "     Plano de Contas"},
    {"FNPESSOA", "     C F R T"},
    {"ESPRODUT", "     Produto"},
    {"ESCT", "     Estoque"},
    {"ESIN", "     Inventario"},
    {"CPT047", "     Patrimonial"},
    {"TBPLANOPX", "     Plano de Contas - Patrimonial"},
};

constexpr std::string_view kSeparadorRotulo = "     ";

// A label group with its labels in code page 1252.
struct RotuloPronto {
  std::string_view prefixo;
  std::string rotulo;
};

template <size_t N>
std::vector<RotuloPronto> EmCp1252(const Rotulo (&rotulos)[N]) {
  std::vector<RotuloPronto> prontos;
  for (const Rotulo& r : rotulos) prontos.push_back({r.prefixo, qv::text::Utf8ToCp1252(r.rotulo)});
  return prontos;
}

// Converted on the first call and then kept. RotulosDoArquivo needs the same vector each time, as
// it compares an iterator from one call with the end() of another.
const std::vector<RotuloPronto>& PrimeiroGrupo() {
  static const std::vector<RotuloPronto> grupo = EmCp1252(kPrimeiroGrupo);
  return grupo;
}

const std::vector<RotuloPronto>& SegundoGrupo() {
  static const std::vector<RotuloPronto> grupo = EmCp1252(kSegundoGrupo);
  return grupo;
}

const std::string& TextoPrimeiros() {
  static const std::string primeiros = qv::text::Utf8ToCp1252("D|Dump dos 30 primeiros registros");
  return primeiros;
}

const std::string& TextoUltimos() {
  static const std::string ultimos = qv::text::Utf8ToCp1252("D|Dump dos 30 últimos registros");
  return ultimos;
}

// Gives end() when no prefix fits. FNCFRT has to stand before FNCF in its table, or "FNCFRT.DAT"
// would take the clients' label.
std::vector<RotuloPronto>::const_iterator Procura(const std::vector<RotuloPronto>& grupo,
                                                  std::string_view nome) {
  return std::find_if(grupo.begin(), grupo.end(),
                      [nome](const RotuloPronto& r) { return nome.starts_with(r.prefixo); });
}

// Records n of one part: "Registro..: n", its content lines, an empty row.
void EscreveRegistros(CRelatorioIN& saida, CArquivoGerado& arquivo, uint64_t primeiro,
                      uint64_t ultimo) {
  for (uint64_t n = primeiro; n <= ultimo; ++n) {
    saida.Linha("D|Registro..: " + std::to_string(n));
    for (const std::string& linha : LinhasDoRegistro(arquivo.LeDados(n))) saida.Linha(linha);
    saida.Linha("D|");
  }
}

}  // namespace

std::string RotulosDoArquivo(std::string_view nome, std::string_view modulo,
                             const std::vector<std::string>& descricoes, size_t posicao) {
  std::string rotulos;
  if (auto r = Procura(PrimeiroGrupo(), nome); r != PrimeiroGrupo().end()) rotulos += r->rotulo;
  if (auto r = Procura(SegundoGrupo(), nome); r != SegundoGrupo().end()) {
    // The descriptions may be fewer than the files, hence the bound. The module comes from the
    // report object, which holds it in upper case.
    rotulos += r->rotulo;
  } else if (modulo == "EF" && posicao < descricoes.size()) {
    rotulos += kSeparadorRotulo;
    rotulos += descricoes[posicao];
  }
  return rotulos;
}

std::vector<std::string> LinhasDoRegistro(std::string_view dados) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  for (;;) {
    const std::string_view parte = dados.substr(inicio, kLarguraLinha);
    linhas.push_back("D|" + std::string(parte.substr(0, std::min(parte.size(), parte.find('\0')))));
    inicio += parte.size();
    if (inicio >= dados.size()) break;
  }
  // The blanks that fill a record's last fields past the first hundred
  // columns would print as lines that show nothing (every record of 112
  // bytes would take two lines): lines after the first that hold only
  // blanks at the record's end are left out.
  while (linhas.size() > 1 && linhas.back().find_first_not_of(' ', 2) == std::string::npos) {
    linhas.pop_back();
  }
  return linhas;
}

HRESULT CINDump::Gera(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                      const std::string& relatorio, int32_t arquivo_unico) {
  // The report opened, with its preamble and header.
  CRelatorioIN saida(m_base);
  if (HRESULT hr = saida.Preambulo(modulo, mes_inicial, mes_final, arquivo_unico, relatorio);
      hr != S_OK) {
    return hr;
  }
  // The writing calls return nothing; a failed write is remembered in saida and comes out of
  // Conclui.
  saida.EscreveCabecalho(TipoRelatorio::kDump);

  // A section for every generated file, with its records.
  const std::vector<std::string>& lista = m_base.ArquivosGerados();
  for (size_t p = 0; p < lista.size(); ++p) {
    CArquivoGerado arquivo;
    // Skipped before anything is written, yet p still counts the file, so marks and descriptions
    // stay tied to list places.
    if (!arquivo.Abre(m_base.DiretorioArquivosGerados() + lista[p])) continue;
    const uint64_t quantidade = arquivo.QuantidadeRegistros();

    saida.Escreve(MarcaSecao(p));
    saida.Escreve("Arquivo: ");
    saida.Escreve(lista[p]);
    saida.Escreve(RotulosDoArquivo(lista[p], saida.Modulo(), m_base.Descricoes(), p));
    saida.FimDeLinha();
    saida.Linha("D|");
    for (std::string_view linha : kRegua) saida.Linha(linha);

    saida.Linha(TextoPrimeiros());
    saida.Linha("D|");
    EscreveRegistros(saida, arquivo, 1, std::min(kRegistrosPorParte, quantidade));

    saida.Linha(TextoUltimos());
    saida.Linha("D|");
    // 45 records give 16 to 45, so 16 to 30 show in both parts; 12 give 1 to 12. The condition
    // keeps the unsigned subtraction from wrapping.
    const uint64_t de = quantidade >= kRegistrosPorParte ? quantidade - kRegistrosPorParte + 1 : 1;
    EscreveRegistros(saida, arquivo, de, quantidade);
    arquivo.Fecha();
  }

  // The report closed and put under its name.
  return saida.Conclui();
}
