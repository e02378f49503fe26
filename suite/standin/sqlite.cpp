#include "suite/standin/sqlite.h"

#include <libpq-fe.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qv::suite {

namespace {
constexpr int kEsperaMs = 5000;

// PostgreSQL type numbers (pg_type.oid) the statements' columns come in.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kNumeric = 1700;

// A big-endian integer of `n` bytes at `p`, sign-extended.
int64_t BigEndian(const char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  if (n < 8 && n > 0 && (v >> (8 * n - 1)) != 0) v |= ~uint64_t{0} << (8 * n);
  return static_cast<int64_t>(v);
}

// The integer part of a NUMERIC in binary form: a count of base-10000
// digits, the weight of the first, a sign, a display scale, the digits.
int64_t InteiroDeNumeric(const char* p, int tamanho) {
  if (tamanho < 8) return 0;
  const int digitos = static_cast<int>(BigEndian(p, 2));
  const int peso = static_cast<int>(BigEndian(p + 2, 2));
  const bool negativo = (BigEndian(p + 4, 2) & 0xFFFF) == 0x4000;
  if (tamanho < 8 + 2 * digitos) return 0;
  int64_t valor = 0;
  for (int i = 0; i <= peso; ++i) {
    valor = valor * 10000 + (i < digitos ? BigEndian(p + 8 + 2 * i, 2) : 0);
  }
  return negativo ? -valor : valor;
}

// "?1" -> "$1" outside quoted texts and names.
std::string ParametrosPg(std::string_view sql) {
  std::string saida;
  saida.reserve(sql.size());
  char aspa = 0;
  for (char c : sql) {
    if (aspa != 0) {
      if (c == aspa) aspa = 0;
    } else if (c == '\'' || c == '"') {
      aspa = c;
    } else if (c == '?') {
      c = '$';
    }
    saida += c;
  }
  return saida;
}

int FalhaPg(pg_conn* conexao) {
  return PQstatus(conexao) == CONNECTION_BAD ? SQLITE_CANTOPEN : SQLITE_ERROR;
}
}  // namespace

namespace {

// Connections to the server kept between uses: a service opens and closes
// one each time a generator opens it, and a new connection costs the server
// a process of its own. One that ends idle (no transaction open) is kept,
// its prepared statements dropped; a few at most, per URI, for the process
// that made them (a child of fork never uses its parent's).
struct Guardada {
  std::string uri;
  pid_t processo;
  pg_conn* conexao;
};
// The kept connections end with the process (a child of fork leaves its
// parent's alone).
struct Guardadas : std::vector<Guardada> {
  ~Guardadas() {
    for (const Guardada& g : *this) {
      if (g.processo == ::getpid()) PQfinish(g.conexao);
    }
  }
};
std::mutex g_guardadas_mutex;
Guardadas g_guardadas;
constexpr size_t kGuardadasMaximo = 8;
std::atomic<uint64_t> g_comandos{0};

pg_conn* Retoma(const std::string& uri) {
  const pid_t eu = ::getpid();
  for (;;) {
    pg_conn* conexao = nullptr;
    {
      std::lock_guard<std::mutex> trava(g_guardadas_mutex);
      for (size_t i = g_guardadas.size(); i-- > 0;) {
        if (g_guardadas[i].processo != eu) {
          g_guardadas.erase(g_guardadas.begin() + static_cast<ptrdiff_t>(i));  // not ours to use
        } else if (conexao == nullptr && g_guardadas[i].uri == uri) {
          conexao = g_guardadas[i].conexao;
          g_guardadas.erase(g_guardadas.begin() + static_cast<ptrdiff_t>(i));
        }
      }
    }
    if (conexao == nullptr) return nullptr;
    // Still there: a server that went away meanwhile is found now, and the
    // caller connects afresh (and retries as for any connection).
    PGresult* r = PQexec(conexao, "");
    const bool viva = PQresultStatus(r) == PGRES_EMPTY_QUERY;
    PQclear(r);
    if (viva) return conexao;
    PQfinish(conexao);
  }
}

void Guarda(const std::string& uri, pg_conn* conexao) {
  if (!uri.empty() && PQstatus(conexao) == CONNECTION_OK &&
      PQtransactionStatus(conexao) == PQTRANS_IDLE) {
    PGresult* r = PQexec(conexao, "DEALLOCATE ALL; RESET search_path");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    std::lock_guard<std::mutex> trava(g_guardadas_mutex);
    if (ok && g_guardadas.size() < kGuardadasMaximo) {
      g_guardadas.push_back({uri, ::getpid(), conexao});
      return;
    }
  }
  PQfinish(conexao);
}

}  // namespace

std::string CBanco::NovoNome() {
  return "q" + std::to_string(++g_comandos);
}

void CBanco::Recolhe() const {
  if (em_voo_ != nullptr) em_voo_->RecolheLotePg();
}

CBanco::~CBanco() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  Recolhe();
  if (pg_ != nullptr) Guarda(uri_, pg_);
}

int CBanco::AbrePostgres(const std::string& uri) {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  Recolhe();
  if (pg_ != nullptr) Guarda(uri_, pg_);
  uri_.clear();
  pg_ = Retoma(uri);
  if (pg_ != nullptr) {
    uri_ = uri;
    return SQLITE_OK;
  }
  // A failed connection still hands out a handle, which carries the message.
  pg_ = PQconnectdb(uri.c_str());
  if (pg_ == nullptr) return SQLITE_NOMEM;
  if (PQstatus(pg_) != CONNECTION_OK) return SQLITE_CANTOPEN;
  // The texts go and come in UTF-8, whatever the server's default.
  if (PQsetClientEncoding(pg_, "UTF8") != 0) return SQLITE_ERROR;
  PGresult* r = PQexec(pg_, "SET client_min_messages = warning");
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) return FalhaPg(pg_);
  uri_ = uri;
  return SQLITE_OK;
}

int CBanco::Abre(const std::string& caminho, int flags) {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(caminho.c_str(), &db, flags, nullptr);
  // A failed open still hands out a handle, which carries the message.
  db_ = db;
  // Aberto() can be true after a failed open, so the returned code is what tells success.
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(db_, 1);
  return sqlite3_busy_timeout(db_, kEsperaMs);
}

int CBanco::Executa(const char* sql) {
  Recolhe();
  if (pg_ != nullptr) {
    PGresult* r = PQexec(pg_, sql);
    const ExecStatusType estado = PQresultStatus(r);
    PQclear(r);
    return estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK ? SQLITE_OK : FalhaPg(pg_);
  }
  if (db_ == nullptr) return SQLITE_MISUSE;
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int CBanco::Fecha() {
  Recolhe();
  if (pg_ != nullptr) {
    Guarda(uri_, pg_);
    pg_ = nullptr;
  }
  if (db_ == nullptr) return SQLITE_OK;
  const int rc = sqlite3_close(db_);
  if (rc == SQLITE_OK) db_ = nullptr;
  return rc;
}

std::string CBanco::Erro() const {
  if (pg_ != nullptr) {
    std::string texto = PQerrorMessage(pg_);
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) texto.pop_back();
    return texto;
  }
  if (db_ == nullptr) return "no database connection";
  return sqlite3_errmsg(db_);
}

CComando::~CComando() {
  sqlite3_finalize(stmt_);
  LiberaPg();
  FechaCursorPg();
}

void CComando::LiberaPg() {
  if (pg_ != nullptr && pg_->em_voo_ == this) RecolheLotePg();
  if (seguinte_ != nullptr) PQclear(seguinte_);
  seguinte_ = nullptr;
  if (resultado_ != nullptr) PQclear(resultado_);
  resultado_ = nullptr;
  linha_ = -1;
}

int CComando::Prepara(CBanco& banco, std::string_view sql) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  LiberaPg();
  FechaCursorPg();
  pg_ = nullptr;
  lote_ = 0;
  if (!banco.Aberto()) return SQLITE_MISUSE;
  if (banco.Postgres()) {
    // Prepared on the server now, so that a statement the data cannot run
    // fails here as on SQLite, and again at the first run with the types of
    // what was bound (the server would otherwise guess them from the text).
    pg_ = &banco;
    sql_pg_ = ParametrosPg(sql);
    parametros_.clear();
    nulos_.clear();
    tipos_.clear();
    tipos_nome_.clear();
    nome_ = banco.NovoNome();
    PGresult* p = PQprepare(banco.pg(), nome_.c_str(), sql_pg_.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
    PQclear(p);
    if (ok) return SQLITE_OK;
    nome_.clear();
    return FalhaPg(banco.pg());
  }
  return sqlite3_prepare_v3(banco.get(), sql.data(), static_cast<int>(sql.size()),
                            SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

int CComando::PreparaEmLotes(CBanco& banco, std::string_view sql, uint32_t lote) {
  const int rc = Prepara(banco, sql);
  lote_ = std::max<uint32_t>(lote, 1);
  return rc;
}

void CComando::Reinicia() {
  if (pg_ != nullptr) {
    LiberaPg();
    FechaCursorPg();
    return;
  }
  sqlite3_reset(stmt_);
}

namespace {
// Makes room for parameter `indice` (from 1); false when it is out of range.
bool Parametro(int indice, std::vector<std::string>& valores, std::vector<char>& nulos,
               std::vector<unsigned>& tipos) {
  if (indice < 1 || indice > 999) return false;
  const size_t n = static_cast<size_t>(indice);
  if (valores.size() < n) {
    valores.resize(n);
    nulos.resize(n, 1);
    tipos.resize(n, 0);
  }
  return true;
}
}  // namespace

int CComando::LigaInteiro(int indice, int64_t valor) {
  if (pg_ != nullptr) {
    if (!Parametro(indice, parametros_, nulos_, tipos_)) return SQLITE_RANGE;
    parametros_[indice - 1] = std::to_string(valor);
    nulos_[indice - 1] = 0;
    tipos_[indice - 1] = kInt8;
    return SQLITE_OK;
  }
  return sqlite3_bind_int64(stmt_, indice, valor);
}

int CComando::LigaTexto(int indice, std::string_view texto) {
  if (pg_ != nullptr) {
    if (!Parametro(indice, parametros_, nulos_, tipos_)) return SQLITE_RANGE;
    parametros_[indice - 1].assign(texto);
    nulos_[indice - 1] = 0;
    tipos_[indice - 1] = kText;
    return SQLITE_OK;
  }
  return sqlite3_bind_text(stmt_, indice, texto.data(), static_cast<int>(texto.size()),
                           SQLITE_TRANSIENT);
}

int CComando::LigaNulo(int indice) {
  if (pg_ != nullptr) {
    if (!Parametro(indice, parametros_, nulos_, tipos_)) return SQLITE_RANGE;
    parametros_[indice - 1].clear();
    nulos_[indice - 1] = 1;
    return SQLITE_OK;
  }
  return sqlite3_bind_null(stmt_, indice);
}

int CComando::Passo() {
  if (pg_ != nullptr) return PassoPg();
  if (stmt_ == nullptr) return SQLITE_MISUSE;
  return sqlite3_step(stmt_);
}

int CComando::PassoPg() {
  pg_conn* conexao = pg_->pg_;
  if (conexao == nullptr) return SQLITE_MISUSE;
  if (linha_ < 0) {
    pg_->Recolhe();
    if (const int rc = ExecutaPg(conexao); rc != SQLITE_OK) return rc;
  } else if (linha_ < PQntuples(resultado_)) {
    ++linha_;
  }
  // A cursor's batch read to its end, and full: the next one.
  if (linha_ >= PQntuples(resultado_) && !cursor_.empty() &&
      static_cast<uint32_t>(PQntuples(resultado_)) == lote_) {
    if (const int rc = BuscaLotePg(conexao); rc != SQLITE_OK) return rc;
  }
  return linha_ < PQntuples(resultado_) ? SQLITE_ROW : SQLITE_DONE;
}

// Runs the statement with what was bound: its rows whole, or, for a
// statement of PreparaEmLotes, a cursor declared and its first batch.
int CComando::ExecutaPg(pg_conn* conexao) {
  std::vector<const char*> valores(parametros_.size());
  for (size_t i = 0; i < parametros_.size(); ++i) {
    valores[i] = nulos_[i] != 0 ? nullptr : parametros_[i].c_str();
  }
  const int n = static_cast<int>(valores.size());
  if (lote_ > 0) {
    FechaCursorPg();
    const std::string nome = pg_->NovoNome();
    const std::string declara = "DECLARE " + nome + " NO SCROLL CURSOR FOR " + sql_pg_;
    std::vector<Oid> tipos(tipos_.begin(), tipos_.end());
    PGresult* d = PQexecParams(conexao, declara.c_str(), n, tipos.empty() ? nullptr : tipos.data(),
                               valores.empty() ? nullptr : valores.data(), nullptr, nullptr, 1);
    const bool ok = PQresultStatus(d) == PGRES_COMMAND_OK;
    PQclear(d);
    if (!ok) return FalhaPg(conexao);
    cursor_ = nome;
    busca_ = "FETCH FORWARD " + std::to_string(lote_) + " FROM " + cursor_;
    return BuscaLotePg(conexao);
  }
  // Prepared once per set of parameter types: a statement bound with other
  // types than those it was prepared with is prepared again.
  if (nome_.empty() || tipos_nome_ != tipos_) {
    const std::string nome = pg_->NovoNome();
    std::vector<Oid> tipos(tipos_.begin(), tipos_.end());
    PGresult* p = PQprepare(conexao, nome.c_str(), sql_pg_.c_str(), static_cast<int>(tipos.size()),
                            tipos.empty() ? nullptr : tipos.data());
    const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
    PQclear(p);
    if (!ok) return FalhaPg(conexao);
    nome_ = nome;
    tipos_nome_ = tipos_;
  }
  resultado_ = PQexecPrepared(conexao, nome_.c_str(), n, valores.empty() ? nullptr : valores.data(),
                              nullptr, nullptr, 1);
  const ExecStatusType estado = PQresultStatus(resultado_);
  if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
    LiberaPg();
    return FalhaPg(conexao);
  }
  linha_ = 0;
  return SQLITE_OK;
}

// The cursor's next batch in place of the one read: the one asked for
// ahead when there is one, else fetched now; the cursor is closed when the
// fetch fails. A full batch has the one after it asked for at once.
int CComando::BuscaLotePg(pg_conn* conexao) {
  if (pg_->em_voo_ == this) RecolheLotePg();
  if (resultado_ != nullptr) PQclear(resultado_);
  if (seguinte_ != nullptr) {
    resultado_ = seguinte_;
    seguinte_ = nullptr;
  } else {
    pg_->Recolhe();  // another statement's batch in flight
    resultado_ = PQexecParams(conexao, busca_.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1);
  }
  if (PQresultStatus(resultado_) != PGRES_TUPLES_OK) {
    LiberaPg();
    FechaCursorPg();
    return FalhaPg(conexao);
  }
  linha_ = 0;
  if (static_cast<uint32_t>(PQntuples(resultado_)) == lote_) PedeLotePg(conexao);
  return SQLITE_OK;
}

// Sends the FETCH of the next batch without waiting for it; a send that
// fails leaves the batch to be fetched when it is needed.
void CComando::PedeLotePg(pg_conn* conexao) {
  if (pg_->em_voo_ != nullptr) return;
  if (PQsendQueryParams(conexao, busca_.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) == 1) {
    pg_->em_voo_ = this;
  } else {
    // Whatever the failed send left is read away, so that the connection
    // serves the next command.
    while (PGresult* r = PQgetResult(conexao)) PQclear(r);
  }
}

// Takes the batch in flight into seguinte_ (its failure included, which
// the step that needs it reports).
void CComando::RecolheLotePg() {
  pg_->em_voo_ = nullptr;
  pg_conn* conexao = pg_->pg_;
  while (PGresult* r = PQgetResult(conexao)) {
    if (seguinte_ == nullptr) {
      seguinte_ = r;
    } else {
      PQclear(r);
    }
  }
}

void CComando::FechaCursorPg() {
  if (cursor_.empty()) return;
  pg_conn* conexao = pg_ != nullptr ? pg_->pg() : nullptr;  // takes a batch in flight
  if (seguinte_ != nullptr) PQclear(seguinte_);
  seguinte_ = nullptr;
  // A transaction that failed or ended took the cursor with it; the close
  // then fails, and nothing is left to close.
  if (conexao != nullptr && PQstatus(conexao) == CONNECTION_OK) {
    PQclear(PQexec(conexao, ("CLOSE " + cursor_).c_str()));
  }
  cursor_.clear();
}

int64_t CComando::Alteradas() const {
  if (pg_ != nullptr) {
    const char* n = resultado_ != nullptr ? PQcmdTuples(resultado_) : "";
    return *n != 0 ? std::strtoll(n, nullptr, 10) : 0;
  }
  return stmt_ != nullptr ? sqlite3_changes(sqlite3_db_handle(stmt_)) : 0;
}

bool CComando::Nulo(int coluna) const {
  if (pg_ != nullptr) return resultado_ == nullptr || PQgetisnull(resultado_, linha_, coluna) != 0;
  return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL;
}

bool CComando::Inteiros(int coluna, std::vector<uint32_t>& saida) const {
  if (pg_ == nullptr || resultado_ == nullptr || linha_ < 0 || linha_ >= PQntuples(resultado_)) {
    return false;
  }
  if (PQgetisnull(resultado_, linha_, coluna) != 0) return true;
  // The binary form: dimensions, a flag of NULLs, the element type, each
  // dimension's size and lower bound, then each element's length and bytes.
  const char* p = PQgetvalue(resultado_, linha_, coluna);
  const int64_t tamanho = PQgetlength(resultado_, linha_, coluna);
  if (tamanho < 12) return false;
  const int64_t dimensoes = BigEndian(p, 4);
  const Oid tipo = static_cast<Oid>(BigEndian(p + 8, 4));
  if (dimensoes == 0) return true;
  if (dimensoes != 1 || tamanho < 20 || (tipo != kInt8 && tipo != kInt4)) return false;
  const int64_t n = BigEndian(p + 12, 4);
  const int largura = tipo == kInt8 ? 8 : 4;
  if (n < 0 || tamanho != 20 + n * (4 + largura)) return false;
  const size_t antes = saida.size();
  saida.reserve(antes + static_cast<size_t>(n));
  for (const char* e = p + 20; e < p + tamanho; e += 4 + largura) {
    if (BigEndian(e, 4) != largura) {
      saida.resize(antes);
      return false;
    }
    saida.push_back(static_cast<uint32_t>(BigEndian(e + 4, largura)));
  }
  return true;
}

int64_t CComando::InteiroPg(int coluna) const {
  // NULL reads as 0, as on SQLite.
  if (resultado_ == nullptr || PQgetisnull(resultado_, linha_, coluna) != 0) return 0;
  const char* valor = PQgetvalue(resultado_, linha_, coluna);
  const int tamanho = PQgetlength(resultado_, linha_, coluna);
  switch (PQftype(resultado_, coluna)) {
    case kInt8:
    case kInt4:
    case kInt2:
    case kBool:
      return BigEndian(valor, tamanho);
    case kNumeric:
      return InteiroDeNumeric(valor, tamanho);
    default:
      return std::strtoll(std::string(valor, static_cast<size_t>(tamanho)).c_str(), nullptr, 10);
  }
}

std::string_view CComando::Texto(int coluna) const {
  if (pg_ != nullptr) {
    if (resultado_ == nullptr || PQgetisnull(resultado_, linha_, coluna) != 0) return {};
    return {PQgetvalue(resultado_, linha_, coluna),
            static_cast<size_t>(PQgetlength(resultado_, linha_, coluna))};
  }
  const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, coluna));
  if (texto == nullptr) return {};
  return {texto, static_cast<size_t>(sqlite3_column_bytes(stmt_, coluna))};
}

}  // namespace qv::suite
