/*
 * Keeps an installation's directory of a company in step with the files the shared store holds for
 * it. An import writes directories and files into the company's schema, an installation later
 * rebuilds its own directory from those rows, and a changed file can be sent back, which raises
 * the catalog's revision. What ties the three together is a mark, schema and revision as one text,
 * held in the registry and compared with the catalog's row. Installing reads catalog and files in
 * one snapshot, builds a temporary tree and changes the registry last. Publishing locks the
 * catalog row first, so revisions rise one change at a time.
 */
#include "suite/standin/copia_local.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/env/activation.h"
#include "common/env/company_code.h"
#include "common/env/registry_paths.h"
#include "platform/home/home.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/consulta_pg.h"
#include "suite/standin/importador/instalacao.h"
#include "suite/suite_results.h"

namespace qv::suite {

namespace {

namespace fs = std::filesystem;

constexpr char kDiretorioIN[] = "IN";
constexpr char kTabelaArquivos[] = "arquivos_empresa";

std::string ChaveEmpresa(std::string_view codigo) {
  return std::string(kChaveEmpresas) + "\\" + std::string(codigo);
}

// Sizes are compared first, so the loop's index is valid in both texts. The casts to unsigned char
// matter because toupper is undefined for a negative char, which is what an accented byte of code
// page 1252 can be.
bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

bool LeArquivo(const fs::path& caminho, std::string& conteudo) {
  std::ifstream entrada(caminho, std::ios::binary);
  if (!entrada) return false;
  conteudo.assign(std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>());
  return !entrada.bad();
}

// The "x" makes fopen fail when the file exists. The new tree can hold hard links to files of the
// copy in use, and opening one of those for writing would truncate the file in both trees.
bool GravaBytes(const fs::path& caminho, const char* dados, size_t tamanho) {
  std::FILE* f = std::fopen(caminho.c_str(), "wbx");
  if (f == nullptr) return false;
  const bool escrito = tamanho == 0 || std::fwrite(dados, 1, tamanho, f) == tamanho;
  // fclose runs even after a short write, so the handle is not leaked, and its result counts
  // because buffered bytes may reach the disk, and fail there, only at this point.
  const bool fechado = std::fclose(f) == 0;
  return escrito && fechado;
}

// What this installation's registry says of a company: its copy's note and
// the directory of this system (empty when missing).
struct CopiaAqui {
  // False when the key could not be opened; the other two fields are then empty as well.
  bool chave = false;
  // In the form MarcaDaCopia gives; empty when the key has no such value, as for a company that
  // was not installed from the store or marked since.
  std::string marca;
  std::string diretorio_in;  // UTF-8, ending in "/"
};

// Gives no error of its own: whatever cannot be read keeps its default, so callers judge by the
// fields. The directory is converted to UTF-8 here, while the mark is kept as the registry gives
// it.
CopiaAqui LeCopiaAqui(std::string_view codigo) {
  CopiaAqui aqui;
  qv::registry::Key chave;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, ChaveEmpresa(codigo), chave) !=
      ERROR_SUCCESS) {
    return aqui;
  }
  aqui.chave = true;
  std::string valor;
  if (chave.QueryString(kValorCopia, valor) == ERROR_SUCCESS) aqui.marca = valor;
  if (chave.QueryString(kDiretorioIN, valor) == ERROR_SUCCESS) {
    aqui.diretorio_in = qv::text::Cp1252ToUtf8(valor);
  }
  return aqui;
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool DiretorioPresente(const std::string& diretorio) {
  std::error_code erro;
  return !diretorio.empty() && fs::is_directory(diretorio, erro);
}

// The catalog's row of a company.
struct NoCatalogo {
  std::string grafia;   // code page 1252
  std::string esquema;  // unquoted
  // Built from the row's schema and revision, to be compared as text with the mark in the
  // registry.
  std::string marca;
};

// S_OK with the row, S_FALSE when the catalog has no such company.
HRESULT LeCatalogo(CBanco& banco, std::string_view codigo, NoCatalogo& linha, bool para_mudar) {
  // The code is looked up in upper case, while grafia brings back the catalog's own spelling. FOR
  // UPDATE holds the row until the transaction ends, so para_mudar is of use only inside an open
  // one; outside, the lock would go with the statement.
  const std::string sql = std::string("SELECT grafia, esquema, revisao FROM corvena.empresas ") +
                          "WHERE codigo = $1" + (para_mudar ? " FOR UPDATE" : "");
  const pg::Resultado r(
      pg::Consulta(banco, sql.c_str(), {qv::text::Cp1252ToUtf8(pg::Maiusculas(codigo))}));
  if (!pg::Ok(r)) return QVDB_E_BANCO;
  if (PQntuples(r.get()) != 1) return S_FALSE;
  linha.grafia = qv::text::Utf8ToCp1252(PQgetvalue(r.get(), 0, 0));
  linha.esquema = PQgetvalue(r.get(), 0, 1);
  linha.marca = MarcaDaCopia(linha.esquema, PQgetvalue(r.get(), 0, 2));
  return S_OK;
}

// The quoted name of the company's files table, or empty when its schema has
// none (a company written by an earlier version).
std::string TabelaArquivos(CBanco& banco, const std::string& esquema) {
  // to_regclass gives NULL for a table that does not exist, where naming it in a query would raise
  // an error and leave the caller's transaction aborted. It parses its text as an identifier, so
  // the schema goes in already quoted, as in "e1".arquivos_empresa.
  const std::string nome = pg::Citado(banco, esquema) + "." + kTabelaArquivos;
  const pg::Resultado r(pg::Consulta(banco, "SELECT to_regclass($1) IS NOT NULL", {nome}));
  if (!pg::Ok(r) || PQntuples(r.get()) != 1 || std::strcmp(PQgetvalue(r.get(), 0, 0), "t") != 0) {
    return {};
  }
  return nome;
}

// S_FALSE means that no shared store is configured. It passes SUCCEEDED, so a caller must test for
// it before using the connection.
HRESULT Conecta(CBanco& banco, std::string& mensagem) {
  std::string uri;
  if (!UriBancoCompartilhado(uri)) return S_FALSE;
  std::string falha;
  if (HRESULT hr = ConectaCompartilhado(uri, banco, false, &falha); FAILED(hr)) {
    mensagem = "o banco compartilhado não está disponível: " + falha;
    return hr;
  }
  return ConfereLayout(banco, false, mensagem);
}

// Copies into `destino` the tree `origem` of this installation, less the
// files of the store's kind: hard links (the same files, no second copy of
// what this workstation generated), a copy where the file system has none.
bool MantemProprios(const fs::path& origem, const fs::path& destino, std::string& mensagem) {
  std::error_code erro;
  fs::recursive_directory_iterator it(origem, erro);
  // The walk reaches a directory before its contents, so the parent of each target already exists
  // when a file is linked. An error in opening or advancing ends the loop and is reported after
  // it; one in copying an entry is reported inside, with its path.
  for (; !erro && it != fs::recursive_directory_iterator(); it.increment(erro)) {
    const fs::path relativo = fs::relative(it->path(), origem, erro);
    if (erro) break;
    const fs::path alvo = destino / relativo;
    const fs::file_status estado = it->symlink_status(erro);
    if (erro) break;
    if (fs::is_directory(estado)) {
      fs::create_directories(alvo, erro);
    } else if (fs::is_symlink(estado)) {
      fs::copy_symlink(it->path(), alvo, erro);
    } else if (fs::is_regular_file(estado) && !ArquivoDaCopia(relativo.generic_string())) {
      // Files of the store's kind are left out even when the store has no row for them, so one
      // that exists only here does not pass into the new copy.
      fs::create_hard_link(it->path(), alvo, erro);
      if (erro) {
        erro.clear();
        fs::copy_file(it->path(), alvo, erro);
      }
    }
    if (erro) {
      mensagem =
          "não foi possível levar " + it->path().string() + " à nova cópia: " + erro.message();
      return false;
    }
  }
  if (erro) {
    mensagem = "não foi possível ler " + origem.string() + ": " + erro.message();
    return false;
  }
  return true;
}

// Installs the store's copy of the company (its catalog row read again
// under the lock, in one snapshot with its files).
HRESULT Instala(CBanco& banco, std::string_view codigo, std::string& mensagem) {
  // The directory is named in upper case whatever spelling the caller used, so "demo" and "DEMO"
  // lead to the same one.
  const std::string pasta = pg::Maiusculas(codigo);
  const fs::path base = fs::path(qv::platform::CorvenaHome()) / "empresas";
  // The registry key keeps the catalog's spelling of the code.
  NoCatalogo linha;
  if (HRESULT hr = LeCatalogo(banco, codigo, linha, false); hr != S_OK) {
    if (FAILED(hr))
      mensagem = "não foi possível ler o catálogo do banco: " + pg::ErroPg(banco.pg());
    return FAILED(hr) ? hr : S_OK;
  }
  importador::CInstalacao instalacao(base, linha.grafia, pasta, true,
                                     importador::CInstalacao::Origem::CopiaLocal);
  if (HRESULT hr = instalacao.Prepara(mensagem); FAILED(hr)) return hr;
  // The transaction begins after Prepara because a REPEATABLE READ snapshot dates from its first
  // query. Taken before the wait for the lock, it would still show the revision and files from
  // before the wait.
  if (banco.Executa("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") != SQLITE_OK) {
    mensagem = "não foi possível ler o banco compartilhado: " + banco.Erro();
    return QVDB_E_BANCO;
  }
  // Every exit between BEGIN and the end of the file loop passes through here. The message must be
  // composed before the call, since ErroPg reads the connection's last failure and the ROLLBACK
  // would replace it.
  const auto termina = [&banco](HRESULT hr) {
    (void)banco.Executa("ROLLBACK");
    return hr;
  };
  // A company that left the catalog since the first reading ends in S_OK with no message, and
  // nothing is installed.
  if (HRESULT hr = LeCatalogo(banco, codigo, linha, false); hr != S_OK) {
    if (FAILED(hr))
      mensagem = "não foi possível ler o catálogo do banco: " + pg::ErroPg(banco.pg());
    return termina(FAILED(hr) ? hr : S_OK);
  }
  const CopiaAqui aqui = LeCopiaAqui(linha.grafia);
  if (aqui.marca == linha.marca && DiretorioPresente(aqui.diretorio_in)) {
    return termina(S_OK);  // another process of this installation did it meanwhile
  }
  const std::string tabela = TabelaArquivos(banco, linha.esquema);
  if (tabela.empty()) {
    mensagem = "a empresa " + qv::text::Cp1252ToUtf8(linha.grafia) +
               " foi gravada no banco por uma versão que não guardava os seus arquivos; "
               "importe-a de novo (in68 importar --substituir) para usá-la nesta estação";
    return termina(QVDB_E_BANCO);
  }
  // The result is asked for in binary, so conteudo arrives as the file's own bytes, with no
  // escapes to undo. Such bytes may include zeros, which is why lengths come from PQgetlength and
  // not from a terminator.
  const pg::Resultado arquivos(pg::Consulta(
      banco, ("SELECT caminho, conteudo FROM " + tabela + " ORDER BY caminho").c_str(), {}, true));
  if (!pg::Ok(arquivos)) {
    mensagem = "não foi possível ler os arquivos da empresa no banco: " + pg::ErroPg(banco.pg());
    return termina(QVDB_E_BANCO);
  }
  const fs::path temporario = instalacao.Temporario();
  std::error_code erro;
  // This installation's own files go into the temporary tree before the store's. The two sets must
  // not share a name, because GravaBytes refuses a file that is already there.
  if (fs::is_directory(instalacao.Final(), erro) &&
      !MantemProprios(instalacao.Final(), temporario, mensagem)) {
    return termina(QVIMP_E_GRAVACAO);
  }
  // Gathers the registry values, one per directory and then the mark, so that Conclui receives
  // them together once all files are written.
  std::vector<std::pair<std::string, std::string>> valores;
  size_t gravados = 0;
  for (int i = 0; i < PQntuples(arquivos.get()); ++i) {
    const std::string caminho(PQgetvalue(arquivos.get(), i, 0),
                              static_cast<size_t>(PQgetlength(arquivos.get(), i, 0)));
    // A name that would leave the company's directory is never written.
    const fs::path relativo(caminho);
    bool seguro = !caminho.empty() && relativo.is_relative();
    for (const fs::path& parte : relativo) seguro = seguro && parte != "..";
    if (!seguro) {
      mensagem = "o banco tem um arquivo de nome inválido para a empresa: " + caminho;
      return termina(QVDB_E_BANCO);
    }
    if (caminho.back() == '/') {
      // A directory is a registry value of the company's key: a module's
      // two capital letters, as the import names them.
      const std::string nome = caminho.substr(0, caminho.size() - 1);
      if (nome.size() != 2 || !std::isupper(static_cast<unsigned char>(nome[0])) ||
          !std::isupper(static_cast<unsigned char>(nome[1]))) {
        mensagem = "o banco tem um diretório de nome inválido para a empresa: " + caminho;
        return termina(QVDB_E_BANCO);
      }
      // The directory is made in the temporary tree, but its registry value names the place under
      // Final(), where it will be once the trees are exchanged.
      fs::create_directories(temporario / nome, erro);
      std::string valor;
      if (erro || !importador::CInstalacao::ParaRegistro(instalacao.Final() / nome, true, valor)) {
        mensagem = "não foi possível criar " + (temporario / nome).string();
        return termina(QVIMP_E_GRAVACAO);
      }
      valores.emplace_back(qv::text::Utf8ToCp1252(nome), valor);
      continue;
    }
    // A file's row makes its own parent directory, so it does not depend on a directory row having
    // come before it.
    fs::create_directories((temporario / relativo).parent_path(), erro);
    if (erro || !GravaBytes(temporario / relativo, PQgetvalue(arquivos.get(), i, 1),
                            static_cast<size_t>(PQgetlength(arquivos.get(), i, 1)))) {
      mensagem = "não foi possível gravar " + (temporario / relativo).string();
      return termina(QVIMP_E_GRAVACAO);
    }
    ++gravados;
  }
  (void)banco.Executa("ROLLBACK");  // only read
  // The mark comes from the same snapshot as the files. If the store moves from e1:4 to e1:5 while
  // revision 4 is being written, the note says e1:4, and the next call sees the difference and
  // installs again.
  valores.emplace_back(kValorCopia, linha.marca);
  // Decided from what was read before the exchange, since afterwards key and directory would both
  // be present; it only chooses the wording of the message.
  const bool havia = aqui.chave && DiretorioPresente(aqui.diretorio_in);
  if (HRESULT hr = instalacao.Conclui(valores, mensagem); FAILED(hr)) return hr;
  mensagem = "empresa " + qv::text::Cp1252ToUtf8(linha.grafia) +
             (havia ? " atualizada" : " instalada") +
             " nesta estação a partir do banco compartilhado em " + instalacao.Final().string() +
             "/ (" + std::to_string(gravados) + (gravados == 1 ? " arquivo)" : " arquivos)");
  ReportaEvento(GUID_NULL, S_OK, qv::eventlog::Kind::Information, qv::text::Utf8ToCp1252(mensagem));
  return S_OK;
}

}  // namespace

// Marks are compared for equality and not for order, so a change in either part makes a copy count
// as old: e1:7 differs from both e1:8 and e2:7.
std::string MarcaDaCopia(const std::string& esquema, const std::string& revisao) {
  return esquema + ":" + revisao;
}

// Import, publication and installation all rely on this one test. A kind of file added here is
// also left out when an installation carries its own files over, so from then on it must come from
// the store or it is lost from the new copy.
bool ArquivoDaCopia(std::string_view relativo) {
  if (IguaisSemCaixa(relativo, "IN/InMestre.dat") ||
      IguaisSemCaixa(relativo, "IN/InMestreCpl.dat")) {
    return true;
  }
  // CN/CNLH<MMYY>.DAT
  constexpr std::string_view kPrefixo = "CN/CNLH";
  constexpr std::string_view kSufixo = ".DAT";
  // The fixed length keeps the substr calls below in range. "cn/cnlh0324.dat" has 7 + 4 + 4 = 15
  // characters and passes; "CN/CNLH324.DAT" has 14 and is refused here.
  if (relativo.size() != kPrefixo.size() + 4 + kSufixo.size()) return false;
  if (!IguaisSemCaixa(relativo.substr(0, kPrefixo.size()), kPrefixo) ||
      !IguaisSemCaixa(relativo.substr(relativo.size() - kSufixo.size()), kSufixo)) {
    return false;
  }
  for (const char c : relativo.substr(kPrefixo.size(), 4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

HRESULT GravaArquivosDaEmpresa(CBanco& banco, const fs::path& raiz,
                               const std::vector<std::string>& pastas, std::string& mensagem) {
  // The table's name has no schema, so the search path decides where it is made. A plain CREATE
  // TABLE also means that a second call for the same schema fails.
  if (banco.Executa((std::string("CREATE TABLE ") + kTabelaArquivos +
                     " (caminho text PRIMARY KEY, conteudo bytea)")
                        .c_str()) != SQLITE_OK) {
    mensagem = "não foi possível gravar os arquivos da empresa no banco: " + banco.Erro();
    return QVIMP_E_GRAVACAO;
  }
  const std::string insere =
      std::string("INSERT INTO ") + kTabelaArquivos + " (caminho, conteudo) VALUES ($1, $2)";
  // A null conteudo marks a directory and stores SQL NULL, while an empty file stores a bytea of
  // length zero. The path goes as text, whose length libpq ignores, and the content as binary,
  // whose length it needs.
  const auto grava = [&](const std::string& caminho, const std::string* conteudo) {
    const char* valores[] = {caminho.c_str(), conteudo != nullptr ? conteudo->data() : nullptr};
    const int tamanhos[] = {0, conteudo != nullptr ? static_cast<int>(conteudo->size()) : 0};
    const int formatos[] = {0, 1};
    const pg::Resultado r(
        PQexecParams(banco.pg(), insere.c_str(), 2, nullptr, valores, tamanhos, formatos, 0));
    if (!pg::Ok(r)) {
      mensagem = "não foi possível gravar " + caminho + " no banco: " + pg::ErroPg(banco.pg());
      return false;
    }
    return true;
  };
  for (const std::string& pasta : pastas) {
    const std::string nome = qv::text::Cp1252ToUtf8(pasta);
    if (!grava(nome + "/", nullptr)) return QVIMP_E_GRAVACAO;
    std::error_code erro;
    // Only the folder's direct entries are looked at, which suits the one-level names
    // ArquivoDaCopia accepts. A folder that cannot be opened gives an empty range with erro set,
    // so the loop is skipped and the check after it reports the failure.
    for (const fs::directory_entry& entrada : fs::directory_iterator(raiz / nome, erro)) {
      const std::string relativo = nome + "/" + entrada.path().filename().string();
      if (!entrada.is_regular_file(erro) || !ArquivoDaCopia(relativo)) continue;
      std::string conteudo;
      if (!LeArquivo(entrada.path(), conteudo)) {
        mensagem = "não foi possível ler " + entrada.path().string();
        return QVIMP_E_GRAVACAO;
      }
      if (!grava(relativo, &conteudo)) return QVIMP_E_GRAVACAO;
    }
    if (erro) {
      mensagem = "não foi possível ler " + (raiz / nome).string() + ": " + erro.message();
      return QVIMP_E_GRAVACAO;
    }
  }
  return S_OK;
}

HRESULT GravaArquivosDaInstalacao(CBanco& banco, std::string_view codigo,
                                  const std::string& banco_sqlite, std::string& mensagem) {
  const CopiaAqui aqui = LeCopiaAqui(codigo);
  if (aqui.diretorio_in.empty()) {
    mensagem = "a empresa não tem o diretório IN no registro";
    return QVIMP_E_GRAVACAO;
  }
  // IN is put in by hand, and the other directories are named after the codes in the company's
  // modulos table.
  std::vector<std::string> pastas = {kDiretorioIN};
  {
    CBanco origem;
    CComando modulos;
    if (origem.Abre(banco_sqlite, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) != SQLITE_OK ||
        modulos.Prepara(origem, "SELECT codigo FROM modulos ORDER BY codigo") != SQLITE_OK) {
      mensagem = "não foi possível ler " + banco_sqlite + ": " + origem.Erro();
      return QVIMP_E_GRAVACAO;
    }
    while (modulos.Passo() == SQLITE_ROW) {
      pastas.push_back(qv::text::Utf8ToCp1252(std::string(modulos.Texto(0))));
    }
  }
  // The directory of IN ends in "/": its parent is the company's.
  const fs::path raiz = fs::path(aqui.diretorio_in).parent_path().parent_path();
  return GravaArquivosDaEmpresa(banco, raiz, pastas, mensagem);
}

// Changes only the note, not the files, so the caller must already hold what the mark names.
// PublicaArquivoDaEmpresa can ignore a failure: the older mark stays, and the next use installs
// the store's copy again.
HRESULT MarcaCopiaLocal(std::string_view codigo, const std::string& marca) {
  qv::registry::Key chave;
  if (qv::registry::Key::Open(qv::registry::Root::LocalMachine, ChaveEmpresa(codigo), chave) !=
          ERROR_SUCCESS ||
      chave.SetString(kValorCopia, marca) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT AtualizaCopiaDaEmpresa(std::string_view codigo, bool instala, std::string* mensagem) {
  std::string texto;
  // Cleared at once because the early returns below do not touch it. An empty message with S_OK
  // therefore tells the caller that nothing was installed.
  if (mensagem != nullptr) mensagem->clear();
  if (!CodigoEmpresaValido(codigo)) return S_OK;  // nothing any store could hold
  CBanco banco;
  HRESULT hr = Conecta(banco, texto);
  if (hr == S_FALSE) return S_OK;  // no shared store
  if (SUCCEEDED(hr)) {
    NoCatalogo linha;
    hr = LeCatalogo(banco, codigo, linha, false);
    if (hr == S_FALSE) return S_OK;  // not a company of the store
    if (hr == S_OK) {
      const CopiaAqui aqui = LeCopiaAqui(linha.grafia);
      // The registry key alone is not enough: if the directory was removed, the company is
      // installed again even when the mark agrees.
      const bool presente = aqui.chave && DiretorioPresente(aqui.diretorio_in);
      // A company imported by an earlier version, whose files are only where
      // it was imported, is used as it is there.
      if (presente && (aqui.marca == linha.marca || aqui.marca.empty())) {
        if (aqui.marca == linha.marca || TabelaArquivos(banco, linha.esquema).empty()) return S_OK;
      }
      // A caller that only asks gets S_FALSE here, before any lock is taken or file written.
      if (!instala) return S_FALSE;
      hr = Instala(banco, codigo, texto);
    } else {
      texto = "não foi possível ler o catálogo do banco: " + pg::ErroPg(banco.pg());
    }
  }
  // A store that cannot be reached is reported by the services' own
  // connections, with their retries.
  if (FAILED(hr) && hr != HR_RPC_S_SERVER_UNAVAILABLE) {
    ReportaEvento(
        GUID_NULL, hr, qv::eventlog::Kind::Error,
        qv::text::Utf8ToCp1252("A empresa " + qv::text::Cp1252ToUtf8(std::string(codigo)) +
                               " não pôde ser instalada nesta estação a partir do "
                               "banco compartilhado: " +
                               texto));
  }
  if (mensagem != nullptr) *mensagem = std::move(texto);
  return hr;
}

// Each test that shows the change does not concern the store returns S_OK before connecting, so
// saving any other file costs no connection.
HRESULT PublicaArquivoDaEmpresa(std::string_view codigo, const std::string& caminho) {
  const CopiaAqui aqui = LeCopiaAqui(codigo);
  if (aqui.diretorio_in.empty()) return S_OK;
  // The first parent_path drops only the final separator and the second drops IN: "/e/DEMO/IN/"
  // gives "/e/DEMO/IN" and then "/e/DEMO".
  const fs::path raiz = fs::path(aqui.diretorio_in).parent_path().parent_path();
  std::error_code erro;
  // Works on the text of the paths alone. With the root "/e/DEMO", a file of another company gives
  // "../OUTRA/IN/InMestre.dat", which ArquivoDaCopia does not accept.
  const std::string relativo = fs::path(caminho).lexically_relative(raiz).generic_string();
  if (!ArquivoDaCopia(relativo)) return S_OK;
  std::string conteudo;
  if (!fs::is_regular_file(caminho, erro) || !LeArquivo(caminho, conteudo)) return S_OK;
  CBanco banco;
  std::string texto;
  HRESULT hr = Conecta(banco, texto);
  if (hr == S_FALSE) return S_OK;
  // The reason is a text already built when the lambda is entered, so the ROLLBACK cannot replace
  // the libpq error it came from. It also serves failures before BEGIN, where the result of
  // ROLLBACK does not matter.
  const auto falha = [&](HRESULT resultado, const std::string& por_que) {
    (void)banco.Executa("ROLLBACK");
    ReportaEvento(GUID_NULL, resultado, qv::eventlog::Kind::Error,
                  qv::text::Utf8ToCp1252("O arquivo " + caminho +
                                         " não foi gravado no banco compartilhado; as outras "
                                         "estações não veem a mudança: " +
                                         por_que));
    return resultado;
  };
  if (FAILED(hr)) return falha(hr, texto);
  if (banco.Executa("BEGIN") != SQLITE_OK) return falha(QVDB_E_BANCO, banco.Erro());
  NoCatalogo linha;
  // The row is locked before the mark is compared. A second station publishing for the same
  // company waits here until the first commits, then reads the revision that one left.
  hr = LeCatalogo(banco, codigo, linha, true);
  if (hr == S_FALSE) {
    (void)banco.Executa("ROLLBACK");
    return S_OK;
  }
  if (FAILED(hr)) return falha(hr, pg::ErroPg(banco.pg()));
  // A copy of an earlier import: the store's newer one replaces it here at
  // the next use, and this change is not carried into it.
  const std::string esquema_aqui = aqui.marca.substr(0, aqui.marca.rfind(':'));
  // The text before the last colon is the schema, so e1:4 gives e1. A copy with no mark gives an
  // empty name, which matches no schema, and ends here too.
  if (esquema_aqui != linha.esquema) {
    (void)banco.Executa("ROLLBACK");
    ReportaEvento(GUID_NULL, S_FALSE, qv::eventlog::Kind::Warning,
                  qv::text::Utf8ToCp1252(
                      "O arquivo " + caminho +
                      " mudou numa cópia da empresa anterior à última importação; a cópia do "
                      "banco compartilhado fica como está e substitui esta no próximo uso"));
    return S_FALSE;
  }
  const std::string tabela = TabelaArquivos(banco, linha.esquema);
  if (tabela.empty()) {
    (void)banco.Executa("ROLLBACK");
    return S_OK;
  }
  const std::string sql = "INSERT INTO " + tabela +
                          " (caminho, conteudo) VALUES ($1, $2) ON CONFLICT (caminho) "
                          "DO UPDATE SET conteudo = EXCLUDED.conteudo";
  const char* valores[] = {relativo.c_str(), conteudo.data()};
  const int tamanhos[] = {0, static_cast<int>(conteudo.size())};
  const int formatos[] = {0, 1};
  if (!pg::Ok(pg::Resultado(
          PQexecParams(banco.pg(), sql.c_str(), 2, nullptr, valores, tamanhos, formatos, 0)))) {
    return falha(QVDB_E_BANCO, pg::ErroPg(banco.pg()));
  }
  // The revision rises in the same transaction as the file, so other installations see both or
  // neither. RETURNING gives the new number without another query.
  const pg::Resultado revisao(pg::Consulta(banco,
                                           "UPDATE corvena.empresas SET revisao = revisao + 1 "
                                           "WHERE codigo = $1 RETURNING revisao",
                                           {qv::text::Cp1252ToUtf8(pg::Maiusculas(codigo))}));
  if (!pg::Ok(revisao) || PQntuples(revisao.get()) != 1) {
    return falha(QVDB_E_BANCO, pg::ErroPg(banco.pg()));
  }
  // With the store at e1:4, this becomes e1:5. An installation that held e1:4 may take the new
  // mark, since it differs only by the file just sent; one still at e1:3 keeps its mark, as it
  // also lacks what revision 4 brought.
  const std::string nova = MarcaDaCopia(linha.esquema, PQgetvalue(revisao.get(), 0, 0));
  if (banco.Executa("COMMIT") != SQLITE_OK) return falha(QVDB_E_BANCO, banco.Erro());
  // This installation holds the new revision when it held the one before;
  // otherwise its next use installs the store's, this change included.
  if (aqui.marca == linha.marca) (void)MarcaCopiaLocal(codigo, nova);
  return S_OK;
}

}  // namespace qv::suite
