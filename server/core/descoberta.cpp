// File discovery, the generated-file list and the descriptions of the file
// families: the members of CBaseINMestre that find the generated files.
// They are declared in base_in_mestre.h and kept in a file of their own for
// length only: this is one class in two files, not a second module, so
// base_in_mestre.cpp never calls into this file but through the class.
#include <algorithm>
#include <cstring>

#include "common/data/dates.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"
#include "platform/file/file_find.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"

namespace {

constexpr char kCR = '\r';
constexpr char kIndiceFiscal[] = "fiscal.dat";

// The masks of one module and version, in search order; empty when the
// module has none for that version.
std::vector<std::string_view> MascarasDoModulo(std::string_view modulo, uint16_t versao) {
  if (modulo == "CN") {
    // The chart and history tables that the IN68 generator writes are found
    // too, in the order of the module's table files.
    if (versao == kVersaoIN68) return {"CNLC*.*", "CNSM*.*", "TBHIST.*", "TBPLANO.*"};
    if (versao == kVersaoIN86) return {"CNCO*.*", "CNSA*.*", "CNPL*.*"};
    return {};
  }
  if (modulo == "FN") {
    if (versao == kVersaoIN68) return {"FNCF*.*", "TB*.*"};
    if (versao == kVersaoIN86) return {"FNFI*.*", "FNPL*.*", "FNPE*.*", "FNCFRT.*"};
    return {};
  }
  if (modulo == "ES") return {"ESCT*.*", "ESIN*.*", "ESPR*.*"};
  if (modulo == "PT") return {"CP*.*", "TBPLANOPX.*", "TBCCUSTOS.*", "TBTPMOV.*", "TBSITUA.*"};
  if (modulo == "EF") return {"EF*.*", "Fiscal*.*"};
  return {};
}

// Whether an upper-case name is one of the module's table files, which
// belong to no month and are always part of its list.
bool EhArquivoTabela(std::string_view modulo, std::string_view nome) {
  static constexpr std::string_view kCN[] = {"TBHIST.DAT", "TBPLANO.DAT", "CNPLANO.DAT",
                                             "TBHIST.TXT", "TBPLANO.TXT", "CNPLANO.TXT"};
  static constexpr std::string_view kFN[] = {"TBCATEGO.DAT", "TBTIPDOC.DAT", "FNPLANO.DAT",
                                             "FNPESSOA.DAT", "FNCFRT.DAT"};
  static constexpr std::string_view kES[] = {"ESPRODUT.DAT"};
  static constexpr std::string_view kPT[] = {"TBPLANOPX.DAT", "CPT047.DAT",  "TBTPMOV.DAT",
                                             "CPSUSP68.DAT",  "CPSAL68.DAT", "CPBENS68.DAT",
                                             "TBCCUSTOS.DAT", "TBSITUA.DAT"};
  auto consta = [nome](const auto& tabela) {
    for (std::string_view t : tabela) {
      if (t == nome) return true;
    }
    return false;
  };
  if (modulo == "CN") return consta(kCN);
  if (modulo == "FN") return consta(kFN);
  if (modulo == "ES") return consta(kES);
  if (modulo == "PT") return consta(kPT);
  return false;
}

// Whether characters 1-2 of a name are the module code and characters 5-8
// are `periodo` (MMYY, or YYYY for the single-file option).
bool EhDoPeriodo(std::string_view nome, std::string_view modulo, std::string_view periodo) {
  return nome.size() >= 8 && nome.substr(0, 2) == modulo.substr(0, 2) &&
         nome.substr(4, 4) == periodo;
}

// The pieces of `texto` between carriage returns; a final empty piece (the
// text ending in a carriage return) is not one.
std::vector<std::string> Separa(const std::string& texto) {
  std::vector<std::string> pecas;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find(kCR, inicio);
    if (fim == std::string::npos) fim = texto.size();
    pecas.emplace_back(texto, inicio, fim - inicio);
    inicio = fim + 1;
  }
  return pecas;
}

struct Descricao {
  std::string_view prefixo;    // lower case
  std::string_view descricao;  // UTF-8
};

// Description of each file family, first matching prefix first. Names
// beginning with "ef" take their description from fiscal.dat instead.
constexpr Descricao kDescricoes[] = {
    {"cnco", "Arquivo de Lançamentos Contábeis"},
    {"cnsa", "Arquivo de Saldos Mensais"},
    {"cnplano", "Tabela de Plano de Contas"},
    {"fnfi", "Arquivo de Fornecedores / Clientes"},
    {"fnplano", "Tabela de Plano de Contas"},
    {"fnpessoa", "Arquivo de Cadastro de Pessoas Jurídicas e Físicas"},
    {"fncfrt", "Arquivo de Cadastro de Pessoas Jurídicas e Físicas"},
    {"esct", "Arquivo de Controle de Estoque"},
    {"esin", "Arquivo de Registro de Inventário"},
    {"esprodut", "Tabela de Mercadorias / Serviços"},
    {"cp", "Arquivo de Cadastro de Bens"},
    {"tbplanopx", "Tabela de Plano de Contas"},
};

// The names of one mask as a directory listing shows them: sorted without
// regard to letter case, names that differ only in case by their bytes, so
// every machine lists them alike whatever order its file system keeps.
void OrdenaNomes(std::vector<std::string>& nomes) {
  std::sort(nomes.begin(), nomes.end(), [](const std::string& a, const std::string& b) {
    const std::string ma = qv::text::ToUpperCp1252(a);
    const std::string mb = qv::text::ToUpperCp1252(b);
    return ma != mb ? ma < mb : a < b;
  });
}

bool ComecaCom(std::string_view nome, std::string_view prefixo) {
  return nome.size() >= prefixo.size() &&
         qv::text::EqualsNoCaseCp1252(nome.substr(0, prefixo.size()), prefixo);
}

}  // namespace

void CBaseINMestre::BuscaArquivos(std::string_view modulo, std::string& diretorio,
                                  std::string& nomes) const {
  diretorio = m_sDiretorio;
  nomes.clear();
  if (SemDiretorio()) return;
  static constexpr std::string_view kTodos[] = {"CN", "FN", "ES", "PT", "EF"};
  std::vector<std::string_view> secoes;
  if (modulo == "X") {
    secoes.assign(std::begin(kTodos), std::end(kTodos));
  } else {
    secoes.push_back(modulo);
  }
  for (std::string_view secao : secoes) {
    for (std::string_view mascara : MascarasDoModulo(secao, m_iVersaoIN)) {
      std::vector<std::string> achados;
      CFileFind busca;
      bool mais = busca.FindFile(m_sDiretorio, mascara).ok();
      while (mais) {
        mais = busca.FindNextFile();
        // "FNCF*.*" also finds the IN86 participants file FNCFRT, which is
        // no file of the IN68 list.
        if (m_iVersaoIN == kVersaoIN68 && secao == "FN" &&
            ComecaCom(busca.GetFileName(), "FNCFRT")) {
          continue;
        }
        achados.push_back(busca.GetFileName());
      }
      OrdenaNomes(achados);
      for (const std::string& nome : achados) {
        nomes += nome;
        nomes += kCR;
      }
    }
  }
}

int CBaseINMestre::MontaListaArquivos(const std::string& modulo, uint16_t mes_inicial,
                                      uint16_t mes_final, int32_t arquivo_unico) {
  // 1. The candidates: the tax-book list for "EF", discovery for the others.
  const bool escrita_fiscal = qv::text::EqualsNoCaseCp1252(modulo, "EF");
  std::string diretorio;
  std::string nomes;
  if (escrita_fiscal) {
    CComBSTR bs_diretorio;
    CComBSTR bs_lista;
    if (const HRESULT hr = GeraArquivos(0, "EF", mes_inicial, mes_final, bs_diretorio.Receive(),
                                        bs_lista.Receive(), 0);
        FAILED(hr)) {
      m_ArquivosGerados.clear();
      m_Descricoes.clear();
      m_DescricaoPorNome.clear();
      return hr;
    }
    diretorio = bs_diretorio.ToCp1252();
    nomes = bs_lista.ToCp1252();
  } else {
    BuscaArquivos(modulo, diretorio, nomes);
  }

  // 2. Upper case, one candidate per name.
  m_sDiretorioArquivosGerados = diretorio;
  std::vector<std::string> todos = Separa(qv::text::ToUpperCp1252(nomes));

  // 3. Table files first, in discovery order; for "EF" every name, each
  // followed by its description, which the receipt finds by the name (as
  // fiscal.dat spells it). One pass: the other names stay candidates for
  // the months, so a long list costs its length, not its square.
  m_ArquivosGerados.clear();
  m_Descricoes.clear();
  m_DescricaoPorNome.clear();
  std::vector<std::string> candidatos;
  if (escrita_fiscal) {
    const std::vector<std::string> originais = Separa(nomes);
    for (size_t i = 0; i < todos.size(); i += 2) {
      const std::string* descricao = i + 1 < originais.size() ? &originais[i + 1] : nullptr;
      if (descricao != nullptr) {
        m_DescricaoPorNome.try_emplace(todos[i], *descricao);
        m_Descricoes.push_back(std::move(todos[i + 1]));
      }
      m_ArquivosGerados.push_back(std::move(todos[i]));
    }
  } else {
    for (std::string& nome : todos) {
      if (EhArquivoTabela(modulo, nome)) {
        m_ArquivosGerados.push_back(std::move(nome));
      } else {
        candidatos.push_back(std::move(nome));
      }
    }
  }

  // 4. One file per kind: the files of the first month's year.
  if (arquivo_unico != 0) {
    const std::string mes = FormataMes(mes_inicial, true);  // MM/YYYY
    const size_t barra = mes.find('/');
    if (barra == std::string::npos) return 0;
    const std::string ano = mes.substr(barra + 1);
    for (const std::string& nome : candidatos) {
      if (EhDoPeriodo(nome, modulo, ano)) m_ArquivosGerados.push_back(nome);
    }
    return 1;
  }

  // 5. Month by month, each month in discovery order.
  for (const MesDoPeriodo& periodo : MesesDoPeriodo(mes_inicial, mes_final)) {
    std::string mmaa = FormataMes(periodo.mes, false);  // MM/YY
    std::erase(mmaa, '/');
    for (const std::string& nome : candidatos) {
      if (EhDoPeriodo(nome, modulo, mmaa)) m_ArquivosGerados.push_back(nome);
    }
  }
  return 1;
}

std::string CBaseINMestre::DescricaoArquivo(std::string_view nome) const {
  if (ComecaCom(nome, "ef")) return DescricaoEscritaFiscal(nome);
  for (const Descricao& d : kDescricoes) {
    if (ComecaCom(nome, d.prefixo)) return qv::text::Utf8ToCp1252(d.descricao);
  }
  return {};
}

std::string CBaseINMestre::DescricaoEscritaFiscal(std::string_view nome) const {
  // The list of the report being written holds every description already.
  if (!m_DescricaoPorNome.empty()) {
    const auto it = m_DescricaoPorNome.find(qv::text::ToUpperCp1252(nome));
    return it == m_DescricaoPorNome.end() ? std::string() : it->second;
  }
  // fiscal.dat: records of 96 bytes, the file name in the first 32 and its
  // description from byte 32, both NUL-terminated within their bytes.
  constexpr int32_t kTamanhoIndice = 96;
  constexpr size_t kTamanhoNome = 32;
  CQVArqEx indice;
  std::string descricao;
  if (SemDiretorio()) return descricao;
  if (indice.Abre(m_sDiretorio + kIndiceFiscal, 'L', kTamanhoIndice, true, true) == QVARQ_OK) {
    const uint64_t registros = indice.Tamanho() / kTamanhoIndice;
    for (uint64_t i = 0; i < registros; ++i) {
      char registro[kTamanhoIndice] = {};
      if (indice.LeRegistro(static_cast<int64_t>(i), registro) != QVARQ_OK) break;
      const std::string_view nome_registro(registro, strnlen(registro, kTamanhoNome));
      if (qv::text::EqualsNoCaseCp1252(nome_registro, nome)) {
        const char* texto = registro + kTamanhoNome;
        descricao.assign(texto, strnlen(texto, kTamanhoIndice - kTamanhoNome));
        break;
      }
    }
  }
  (void)indice.Fecha();
  return descricao;
}
