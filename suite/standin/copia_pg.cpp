/*
 * Encodes rows as tuples of PostgreSQL's binary COPY format and streams them through libpq.
 * CLinhasPg takes the table and columns out of an INSERT text, learns from CCargaPg which columns
 * are bigint, and gathers encoded values in a buffer. CCargaPg::Envia passes that buffer on, first
 * closing the COPY of another target and opening one for its own. The first failure is kept in
 * erro_, and sends after it are refused.
 */
#include "suite/standin/copia_pg.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "suite/standin/consulta_pg.h"

namespace qv::suite {

namespace {

// The COPY's binary header: signature, flags, no extension.
constexpr char kCabecalho[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
// Signature 11 bytes, flags 4, extension length 4; the literal's own closing NUL is not part of
// it.
constexpr size_t kTamanhoCabecalho = 19;
// A 16-bit field count of -1, standing where the next tuple's count would be.
constexpr char kTrailer[] = "\377\377";
constexpr size_t kPedaco = 1u << 20;
constexpr unsigned kOidBigint = 20;
constexpr unsigned kOidText = 25;

// High byte first, as the format requires: 258 is written as the bytes 1 and 2.
void Poe16(std::string& saida, uint16_t valor) {
  saida += static_cast<char>(valor >> 8);
  saida += static_cast<char>(valor & 0xFF);
}

void Poe32(std::string& saida, uint32_t valor) {
  for (int deslocamento = 24; deslocamento >= 0; deslocamento -= 8) {
    saida += static_cast<char>((valor >> deslocamento) & 0xFF);
  }
}

void Poe64(std::string& saida, uint64_t valor) {
  for (int deslocamento = 56; deslocamento >= 0; deslocamento -= 8) {
    saida += static_cast<char>((valor >> deslocamento) & 0xFF);
  }
}

std::string_view Apara(std::string_view texto) {
  while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\n')) texto.remove_prefix(1);
  while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\n')) texto.remove_suffix(1);
  return texto;
}

}  // namespace

bool CCargaPg::Falha(const std::string& texto) {
  if (erro_.empty()) erro_ = texto;
  return false;
}

bool CCargaPg::Fecha() {
  if (aberto_.empty()) return true;
  // Cleared before the trailer goes out, so that a later Fecha, such as the destructor's, does not
  // end the same COPY twice.
  aberto_.clear();
  bool ok = PQputCopyData(banco_.pg(), kTrailer, 2) == 1 && PQputCopyEnd(banco_.pg(), nullptr) == 1;
  const pg::Resultado fim(PQgetResult(banco_.pg()));
  // Rows the server rejects are reported in this result, after PQputCopyEnd. The results must then
  // be drained to null before the connection takes another command.
  ok = PQresultStatus(fim.get()) == PGRES_COMMAND_OK && ok;
  while (PGresult* resto = PQgetResult(banco_.pg())) PQclear(resto);
  return ok || Falha(pg::ErroPg(banco_.pg()));
}

bool CCargaPg::Envia(const std::string& alvo, std::string_view dados) {
  if (!erro_.empty()) return false;
  if (aberto_ != alvo) {
    if (!Fecha()) return false;
    const pg::Resultado inicio(
        PQexec(banco_.pg(), ("COPY " + alvo + " FROM STDIN (FORMAT binary)").c_str()));
    if (PQresultStatus(inicio.get()) != PGRES_COPY_IN) return Falha(pg::ErroPg(banco_.pg()));
    // Set once the server is in COPY mode, so that Fecha ends the COPY even when sending the
    // header fails.
    aberto_ = alvo;
    if (PQputCopyData(banco_.pg(), kCabecalho, kTamanhoCabecalho) != 1) {
      return Falha(pg::ErroPg(banco_.pg()));
    }
  }
  if (!dados.empty() &&
      PQputCopyData(banco_.pg(), dados.data(), static_cast<int>(dados.size())) != 1) {
    return Falha(pg::ErroPg(banco_.pg()));
  }
  return true;
}

bool CCargaPg::Tipos(const std::string& tabela, const std::vector<std::string>& colunas,
                     std::vector<bool>& inteiros) {
  // The connection cannot run a query while a COPY is open; the next piece sent opens a new one.
  if (!Fecha()) return false;
  inteiros.clear();
  for (const std::string& coluna : colunas) {
    const pg::Resultado r(
        pg::Consulta(banco_,
                     "SELECT atttypid::bigint FROM pg_attribute WHERE attrelid = $1::regclass "
                     "AND attname = $2 AND NOT attisdropped",
                     {tabela, coluna}));
    // A column the table lacks gives no row. Names are compared as the catalog stores them,
    // without folding case.
    if (!pg::Ok(r) || PQntuples(r.get()) != 1) {
      return Falha("coluna " + tabela + "." + coluna + ": " + pg::ErroPg(banco_.pg()));
    }
    const unsigned oid = static_cast<unsigned>(std::atol(PQgetvalue(r.get(), 0, 0)));
    if (oid != kOidBigint && oid != kOidText) {
      return Falha("coluna " + tabela + "." + coluna + " de um tipo que a carga não escreve");
    }
    inteiros.push_back(oid == kOidBigint);
  }
  return true;
}

bool CCargaPg::Termina() {
  // Fecha is true when nothing is open, so erro_ still has to tell of earlier failures. Rows
  // waiting in a CLinhasPg are not seen here: send them first.
  return Fecha() && erro_.empty();
}

CLinhasPg::CLinhasPg(CCargaPg& carga, std::string_view insert) : carga_(carga) {
  // "INSERT INTO tabela (c1, c2, ...) VALUES ...": the table and its columns.
  constexpr std::string_view kInicio = "INSERT INTO ";
  const size_t abre = insert.find('(');
  const size_t fecha = insert.find(')', abre);
  if (insert.substr(0, kInicio.size()) != kInicio || abre == std::string_view::npos ||
      fecha == std::string_view::npos) {
    ok_ = false;
    return;
  }
  const std::string tabela(Apara(insert.substr(kInicio.size(), abre - kInicio.size())));
  std::vector<std::string> colunas;
  std::string_view lista = insert.substr(abre + 1, fecha - abre - 1);
  while (!lista.empty()) {
    const size_t virgula = lista.find(',');
    colunas.emplace_back(Apara(lista.substr(0, virgula)));
    // With "chave, nome" the first pass takes "chave" and leaves " nome"; the second finds no
    // comma, takes the rest and ends the loop.
    lista = virgula == std::string_view::npos ? std::string_view() : lista.substr(virgula + 1);
  }
  alvo_ = tabela + " (" + std::string(insert.substr(abre + 1, fecha - abre - 1)) + ")";
  // Every column takes a parameter, in order: a row of ?1, ?2 ... (or ?).
  const size_t valores = insert.find('(', fecha);
  const size_t fim = insert.find(')', valores);
  const std::string_view linha = valores == std::string_view::npos || fim == std::string_view::npos
                                     ? std::string_view()
                                     : insert.substr(valores, fim - valores);
  // Only the first row is counted: "(?1, ?2), (?3, ?4)" gives 2. A constant among the values, as
  // in "(?1, 0)", leaves the count short and the statement is refused.
  const auto parametros = static_cast<size_t>(std::count(linha.begin(), linha.end(), '?'));
  // While ok_ holds, inteiros_ has at least one column, which the modulo in the value methods
  // relies on.
  ok_ =
      !colunas.empty() && parametros == colunas.size() && carga_.Tipos(tabela, colunas, inteiros_);
}

void CLinhasPg::Campo() {
  // Each tuple starts with its field count, written just before the first value.
  if (coluna_ == 0) Poe16(dados_, static_cast<uint16_t>(inteiros_.size()));
}

void CLinhasPg::Inteiro(int64_t valor) {
  if (!ok_) return;
  Campo();
  if (inteiros_[coluna_]) {
    Poe32(dados_, 8);
    Poe64(dados_, static_cast<uint64_t>(valor));
  } else {
    // A text column gets the decimal digits; the longest int64_t takes 20 characters with its
    // sign.
    char numero[24];
    const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, valor);
    (void)erro;
    Poe32(dados_, static_cast<uint32_t>(fim - numero));
    dados_.append(numero, fim);
  }
  coluna_ = (coluna_ + 1) % inteiros_.size();
}

void CLinhasPg::Texto(std::string_view valor) {
  if (!ok_) return;
  Campo();
  if (inteiros_[coluna_]) {
    int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), numero);
    // The whole text must be a number in range: "12" passes, while "12a", " 12" and an empty text
    // stop this object, and its buffer is no longer sent.
    if (erro != std::errc() || fim != valor.data() + valor.size()) {
      ok_ = false;
      return;
    }
    Poe32(dados_, 8);
    Poe64(dados_, static_cast<uint64_t>(numero));
  } else {
    Poe32(dados_, static_cast<uint32_t>(valor.size()));
    dados_.append(valor);
  }
  coluna_ = (coluna_ + 1) % inteiros_.size();
}

void CLinhasPg::Nulo() {
  if (!ok_) return;
  Campo();
  // A length of -1 with no bytes after it marks a null.
  Poe32(dados_, 0xFFFFFFFFu);
  coluna_ = (coluna_ + 1) % inteiros_.size();
}

bool CLinhasPg::Envia(bool tudo) {
  if (!ok_) return false;
  // Below a piece, the rows wait and the call succeeds. With `tudo` an unfinished row would go out
  // too, so call it between rows.
  if (dados_.empty() || (!tudo && dados_.size() < kPedaco)) return true;
  ok_ = carga_.Envia(alvo_, dados_);
  dados_.clear();
  return ok_;
}

}  // namespace qv::suite
