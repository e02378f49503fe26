#include "suite/standin/importador/importa_empresa.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <utility>

#include "platform/home/home.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/copia_local.h"
#include "suite/standin/esquema.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/instalacao.h"
#include "suite/standin/importador/le_descricao.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

namespace {

namespace fs = std::filesystem;

constexpr char kDiretorioIN[] = "IN";
constexpr char kDiretorioContabil[] = "CN";
// Complements vary in length and their offsets count bytes, so their files have records of one
// byte.
constexpr int32_t kRegistroComplemento = 1;

// A base directory given in the options wins over the one under the Corvena home.
fs::path DiretorioBase(const OpcoesImportacao& opcoes) {
  if (!opcoes.diretorio_base.empty()) return fs::path(opcoes.diretorio_base);
  return fs::path(qv::platform::CorvenaHome()) / "empresas";
}

std::string Maiusculas(std::string texto) {
  // toupper is undefined for negative values, which a plain char may hold for accented letters,
  // hence the cast to unsigned char.
  for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return texto;
}

// Writes the company's files into `raiz`, the directory under construction,
// and its records into the SQLite file there, or into the shared store's
// tables made on `compartilhado`.
HRESULT GravaEmpresa(DescricaoEmpresa& d, const fs::path& raiz, std::string& mensagem,
                     CProgresso& progresso, CBanco* compartilhado) {
  std::error_code erro;
  std::vector<std::string> pastas = {kDiretorioIN};
  pastas.insert(pastas.end(), d.empresa.modulos.begin(), d.empresa.modulos.end());
  for (const std::string& pasta : pastas) {
    if (!fs::create_directory(raiz / pasta, erro)) {
      mensagem = "não foi possível criar " + (raiz / pasta).string() + ": " + erro.message();
      return QVIMP_E_GRAVACAO;
    }
  }
  // The offsets go into the database, so the complements are laid out first.
  progresso.Passo("montando os complementos");
  const std::vector<ArquivoMontado> complementos = MontaComplementos(d);
  if (HRESULT hr = compartilhado != nullptr
                       ? GravaLinhasCompartilhado(d, *compartilhado, mensagem, &progresso)
                       : GravaBanco(d, (raiz / kArquivoBanco).string(), mensagem, &progresso);
      FAILED(hr)) {
    return hr;
  }
  progresso.Passo("gravando os complementos");
  for (const ArquivoMontado& arquivo : complementos) {
    const fs::path caminho = raiz / kDiretorioContabil / arquivo.nome;
    if (HRESULT hr =
            GravaArquivo(caminho.string(), arquivo.conteudo, kRegistroComplemento, mensagem);
        FAILED(hr)) {
      return hr;
    }
  }
  const fs::path in = raiz / kDiretorioIN;
  if (HRESULT hr = GravaArquivo((in / "InMestre.dat").string(), MontaInMestre(d.propriedades),
                                static_cast<int32_t>(kTamanhoInMestre), mensagem);
      FAILED(hr)) {
    return hr;
  }
  if (d.propriedades.complementar) {
    return GravaArquivo((in / "InMestreCpl.dat").string(), MontaInMestreCpl(d.propriedades),
                        static_cast<int32_t>(kTamanhoInMestreCpl), mensagem);
  }
  return S_OK;
}

// A description's date (AAAA-MM-DD) as the program writes dates, DD/MM/AAAA.
std::string DataDDMMAAAA(const std::string& iso) {
  if (iso.size() != 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// "; fora do período da empresa (DD/MM/AAAA a DD/MM/AAAA): N lançamentos,
// ..." for the sections that have records dated outside it; empty when none.
std::string ForaDoPeriodo(const DescricaoEmpresa& d) {
  const EmpresaLida& e = d.empresa;
  const auto fora_dia = [&e](uint16_t dia) { return dia < e.inicio.dia || dia > e.fim.dia; };
  const auto fora_iso = [&e](const std::string& iso) {
    return iso < e.inicio.iso || iso > e.fim.iso;
  };
  const auto conta = [](const auto& registros, const auto& fora) {
    size_t n = 0;
    for (const auto& r : registros) n += fora(r) ? 1 : 0;
    return n;
  };
  const struct {
    size_t n;
    const char *um, *varios;
  } secoes[] = {
      {conta(d.lancamentos, [&](const LancamentoLido& l) { return fora_dia(l.dia); }), "lançamento",
       "lançamentos"},
      {conta(d.financeiro.titulos, [&](const TituloLido& t) { return fora_dia(t.dia_emissao); }),
       "título", "títulos"},
      {conta(d.financeiro.baixas, [&](const BaixaLida& b) { return fora_dia(b.dia); }), "baixa",
       "baixas"},
      {conta(d.estoque.movimentos, [&](const MovimentoEstoqueLido& m) { return fora_dia(m.dia); }),
       "movimento de estoque", "movimentos de estoque"},
      {conta(d.estoque.inventario, [&](const InventarioLido& i) { return fora_iso(i.data); }),
       "inventário", "inventários"},
  };
  std::string lista;
  for (const auto& secao : secoes) {
    if (secao.n == 0) continue;
    lista += (lista.empty() ? "" : ", ") + std::to_string(secao.n) + " " +
             (secao.n == 1 ? secao.um : secao.varios);
  }
  if (lista.empty()) return "";
  return "; fora do período da empresa (" + DataDDMMAAAA(e.inicio.iso) + " a " +
         DataDDMMAAAA(e.fim.iso) + "): " + lista;
}

// The description is the text `json`, or, when `arquivo` is given, the text
// of that open file, read as it is parsed.
HRESULT Importa(std::string_view json, CArquivoJson* arquivo, const OpcoesImportacao& opcoes,
                std::string& mensagem, EmpresaImportada* importada) {
  // The entries go from the text straight into their records; the elements
  // of the other bulk sections are held in compact form until their
  // section's place; the tree holds the rest.
  CProgresso progresso;
  progresso.Passo("lendo o texto");
  DescricaoEmpresa descricao;
  CLancamentosEmFluxo lancamentos(descricao);
  bool primeiro = true;
  const auto registro = [&] {
    if (std::exchange(primeiro, false)) progresso.Passo("lendo lançamentos");
    progresso.Registro();
  };
  std::vector<SecaoEmFluxo> fluxos;
  fluxos.reserve(1 + std::size(SecoesGuardadas::kNomes));
  fluxos.push_back({"lancamentos",
                    [&](const Json& no) {
                      registro();
                      lancamentos.Elemento(no);
                    },
                    CLancamentosEmFluxo::Campos(),
                    [&](const ElementoPlano& elemento) {
                      registro();
                      lancamentos.Plano(elemento);
                    },
                    [&](size_t tamanho) {
                      // No entry is written in less than this: the room
                      // is an upper bound, taken from the system only as
                      // the records fill it.
                      constexpr size_t kMenorLancamento = 50;
                      descricao.lancamentos.reserve(tamanho / kMenorLancamento);
                    }});
  SecoesGuardadas guardadas;
  std::array<CListaGuardada*, std::size(SecoesGuardadas::kNomes)> abertas{};
  for (size_t i = 0; i < abertas.size(); ++i) {
    const std::string_view nome = SecoesGuardadas::kNomes[i];
    fluxos.push_back({nome,
                      [&abertas, i, &progresso](const Json& no) {
                        abertas[i]->Guarda(no);
                        progresso.Registro();
                      },
                      {},
                      {},
                      [&abertas, i, nome, &guardadas, &progresso](size_t) {
                        progresso.Passo("lendo o texto");
                        abertas[i] = &guardadas.listas[std::string(nome)];
                      }});
  }
  Json raiz;
  const bool analisado = arquivo != nullptr ? AnalisaJson(*arquivo, raiz, mensagem, fluxos)
                                            : AnalisaJson(json, raiz, mensagem, fluxos);
  if (arquivo != nullptr && arquivo->Falhou()) {
    mensagem = "não foi possível ler o arquivo da descrição";
    return QVIMP_E_ARQUIVO;
  }
  if (!analisado) return QVIMP_E_DADOS;
  progresso.Passo("conferindo as seções");
  CLeitorJson leitor;
  if (!LeDescricao(raiz, leitor, descricao, &lancamentos, &guardadas)) {
    mensagem = leitor.Erro();
    return QVIMP_E_DADOS;
  }
  raiz = Json();  // the description holds everything now
  return InstalaDescricao(descricao, opcoes, progresso, mensagem, importada);
}

}  // namespace

HRESULT InstalaDescricao(DescricaoEmpresa& descricao, const OpcoesImportacao& opcoes,
                         CProgresso& progresso, std::string& mensagem,
                         EmpresaImportada* importada) {
  const std::string& codigo = descricao.empresa.codigo;
  CInstalacao instalacao(DiretorioBase(opcoes), codigo, Maiusculas(codigo), opcoes.substituir);
  if (HRESULT hr = instalacao.Prepara(mensagem); FAILED(hr)) return hr;
  std::vector<std::string> pastas = {kDiretorioIN};
  pastas.insert(pastas.end(), descricao.empresa.modulos.begin(), descricao.empresa.modulos.end());

  // With a shared store the records go into it, in one transaction, each
  // table's rows through one binary COPY straight from the records, the
  // indexes and references made after the rows, with the company's files
  // for the other installations; nothing goes through a SQLite file, and
  // the registry names no file for the company, but the copy this
  // installation holds. The transaction commits once the files are in place.
  std::string uri;
  const bool compartilhado = UriBancoCompartilhado(uri);
  std::string no_banco;
  CBanco banco;
  CopiaCompartilhada copia;
  EsquemaNovo esquema;
  if (compartilhado) {
    progresso.Passo("conectando ao banco compartilhado");
    std::string falha;
    if (HRESULT hr = ConectaCompartilhado(uri, banco, true, &falha); FAILED(hr)) {
      mensagem = "o banco compartilhado não está disponível: " + falha;
      return hr;
    }
    if (HRESULT hr = ConfereLayout(banco, true, mensagem); FAILED(hr)) return hr;
    if (HRESULT hr = IniciaCopia(banco, codigo, opcoes.substituir, mensagem, esquema); FAILED(hr)) {
      return hr;
    }
    // The tables' definitions are those of the SQLite file, read from an
    // empty database in memory.
    CBanco definicoes;
    if (definicoes.Abre(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK ||
        CriaEsquema(definicoes) != SQLITE_OK) {
      mensagem = "não foi possível montar as tabelas: " + definicoes.Erro();
      return QVIMP_E_GRAVACAO;
    }
    if (HRESULT hr = CriaTabelas(banco, definicoes, esquema, mensagem); FAILED(hr)) return hr;
  }
  if (HRESULT hr = GravaEmpresa(descricao, instalacao.Temporario(), mensagem, progresso,
                                compartilhado ? &banco : nullptr);
      FAILED(hr)) {
    return hr;
  }
  if (compartilhado) {
    progresso.Passo("indexando no banco compartilhado");
    if (HRESULT hr = ConcluiTabelas(banco, codigo, esquema, mensagem, copia); FAILED(hr)) {
      return hr;
    }
    progresso.Passo("gravando os arquivos no banco compartilhado");
    if (HRESULT hr = GravaArquivosDaEmpresa(banco, instalacao.Temporario(), pastas, mensagem);
        FAILED(hr)) {
      return hr;
    }
    no_banco = " e no banco compartilhado";
  }

  // The registry names the final places, where the move puts the files.
  std::vector<std::pair<std::string, std::string>> valores;
  if (!compartilhado) {
    valores.emplace_back(kValorBanco, "");
    if (!CInstalacao::ParaRegistro(instalacao.Final() / kArquivoBanco, false, valores[0].second)) {
      mensagem = "o caminho do banco tem caracteres fora da página de código 1252";
      return QVIMP_E_GRAVACAO;
    }
  } else {
    valores.emplace_back(kValorCopia, copia.marca);
  }
  for (const std::string& pasta : pastas) {
    std::string valor;
    (void)CInstalacao::ParaRegistro(instalacao.Final() / pasta, true, valor);
    valores.emplace_back(pasta, valor);
  }
  progresso.Passo("instalando a empresa");
  // A failure here leaves the shared store as it was: the copy's transaction
  // ends with the connection.
  if (HRESULT hr = instalacao.Conclui(valores, mensagem); FAILED(hr)) return hr;
  if (compartilhado) {
    progresso.Passo("concluindo no banco compartilhado");
    if (HRESULT hr = ConfirmaCopia(banco, mensagem); FAILED(hr)) {
      mensagem +=
          " (os arquivos da empresa já foram instalados: importe-a de novo com "
          "--substituir)";
      return hr;
    }
  }
  EmpresaImportada resultado;
  resultado.passos = progresso.Tempos();
  progresso.Termina();

  resultado.codigo = codigo;
  resultado.diretorio = instalacao.Final().string() + "/";
  resultado.contas = descricao.contas.size();
  resultado.historicos = descricao.historicos.size();
  resultado.lancamentos = descricao.lancamentos.size();
  // The chart, histories and entries always; the other sections when given.
  std::string resumo = Quantos(resultado.contas, "conta", "contas") + ", " +
                       Quantos(resultado.historicos, "histórico", "históricos") + ", " +
                       Quantos(resultado.lancamentos, "lançamento", "lançamentos");
  const struct {
    size_t n;
    const char *um, *varios;
  } outras[] = {
      {descricao.financeiro.participantes.size(), "participante", "participantes"},
      {descricao.financeiro.titulos.size(), "título", "títulos"},
      {descricao.financeiro.baixas.size(), "baixa", "baixas"},
      {descricao.estoque.produtos.size(), "produto", "produtos"},
      {descricao.estoque.movimentos.size(), "movimento de estoque", "movimentos de estoque"},
      {descricao.px.fiscal.size(), "arquivo da escrita fiscal", "arquivos da escrita fiscal"},
      {descricao.px.patrimonio.size(), "arquivo do patrimônio", "arquivos do patrimônio"},
  };
  for (const auto& outra : outras) {
    if (outra.n > 0) resumo += ", " + Quantos(outra.n, outra.um, outra.varios);
  }
  mensagem =
      "empresa " + codigo + " importada em " + resultado.diretorio + no_banco + " (" + resumo + ")";
  // Records dated outside the company's period are kept (a later change of
  // the period may take them in), but the generators never reach them: say
  // how many there are.
  mensagem += ForaDoPeriodo(descricao);
  if (importada != nullptr) *importada = std::move(resultado);
  return S_OK;
}

}  // namespace qv::suite::importador

namespace {

// Keeps exceptions from reaching the caller. bad_alloc derives from std::exception, so its handler
// must come first or running out of memory would be reported as E_UNEXPECTED.
HRESULT ImportaProtegido(std::string_view json, qv::suite::importador::CArquivoJson* arquivo,
                         const OpcoesImportacao& opcoes, std::string& mensagem,
                         EmpresaImportada* importada) {
  mensagem.clear();
  try {
    return qv::suite::importador::Importa(json, arquivo, opcoes, mensagem, importada);
  } catch (const std::bad_alloc&) {
    mensagem = "memória insuficiente para importar a empresa";
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    mensagem = std::string("falha inesperada na importação: ") + e.what();
    return E_UNEXPECTED;
  }
}

}  // namespace

std::string Quantos(size_t n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

std::string MotivoDeNaoLer(const std::string& caminho) {
  std::error_code erro;
  const std::filesystem::file_status estado = std::filesystem::status(caminho, erro);
  if (estado.type() == std::filesystem::file_type::not_found) return "arquivo inexistente";
  if (estado.type() == std::filesystem::file_type::directory)
    return "é um diretório, não um arquivo";
  if (erro == std::errc::permission_denied) return "permissão negada";
  errno = 0;
  if (std::ifstream(caminho, std::ios::binary).is_open()) return "erro de leitura";
  if (errno == EACCES || errno == EPERM) return "permissão negada";
  return "não pôde ser aberto";
}

HRESULT ImportaEmpresaTexto(std::string_view json, const OpcoesImportacao& opcoes,
                            std::string& mensagem, EmpresaImportada* importada) {
  // The null file makes Importa parse the text itself.
  return ImportaProtegido(json, nullptr, opcoes, mensagem, importada);
}

HRESULT ImportaEmpresa(const std::string& caminho_json, const OpcoesImportacao& opcoes,
                       std::string& mensagem, EmpresaImportada* importada) {
  mensagem.clear();
  // The file is read as it is parsed: its text is never held whole.
  qv::suite::importador::CArquivoJson arquivo;
  if (!arquivo.Abre(caminho_json)) {
    mensagem = "não foi possível ler " + caminho_json + ": " + MotivoDeNaoLer(caminho_json);
    return QVIMP_E_ARQUIVO;
  }
  const HRESULT hr = ImportaProtegido({}, &arquivo, opcoes, mensagem, importada);
  if (hr == QVIMP_E_ARQUIVO) {
    mensagem = "não foi possível ler " + caminho_json + ": " + MotivoDeNaoLer(caminho_json);
  }
  return hr;
}
