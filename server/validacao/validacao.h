// The check of a delivery: the files of one module, version and period, as
// the receipt would list them, read once each and checked against their
// layouts (the blocks the "Leiaute dos Registros" report prints) and against
// each other. Each check is named, counts what it saw, and keeps its first
// failures and warnings with the file, line, column, the field as the layout
// report names it, the bytes found and what the layout wants.
//
//   CBaseINMestre base;
//   base.Inicializa("DEMO", 1, 1, 86);
//   qv::validacao::CValidacao validacao(base);
//   validacao.Executa("CN", mes_inicial, mes_final, 0);
//   for (const auto& r : validacao.Resultados()) ... r.falhas ...
//
// A line of the wrong length or without its CR LF fails the line check only:
// its fields are not read, so nothing that depends on them fails beside it.
// Memory holds a month's sums per account (a year's for --unico files), the
// tables, and the open bills of the financial files. One object per run,
// on one thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/validacao/leiaute_campos.h"

class CBaseINMestre;

namespace qv::validacao {

enum class Verificacao : size_t {
  kArquivos,        // every listed file is there and can be read
  kLinhas,          // length, CR LF, no CR/LF/NUL inside, whole lines
  kNumericos,       // 9(n) holds digits
  kDatas,           // real days, in the file's month or the period
  kIndicadores,     // D/C indicators, record types and kinds
  kTextos,          // code page 1252 without control characters
  kContas,          // accounts exist in the chart and are analytic
  kHistoricos,      // history codes exist in TBHist
  kPartidas,        // per month, debits equal credits
  kSaldos,          // balances equal the entries' sums, opening + D - C = closing
  kContinuidade,    // opening = the previous month's closing
  kParticipantes,   // participants / categories / document types exist
  kBaixas,          // settlements name a bill and stay within its amount
  kProdutos,        // products exist in the product file
  kAcompanhamento,  // the receipt's sizes and record counts equal the files'
  kTotal
};
inline constexpr size_t kVerificacoes = static_cast<size_t>(Verificacao::kTotal);

// The check's name as the report and docs/validation.md print it ("linhas").
std::string_view NomeVerificacao(Verificacao v);
// What it checks, one line (UTF-8).
std::string_view DescricaoVerificacao(Verificacao v);

// One failure or warning. Texts in code page 1252 as the files hold them;
// `linha` and `coluna` from 1, 0 for the file as a whole.
struct Ocorrencia {
  std::string arquivo;
  uint64_t linha = 0;
  size_t coluna = 0;
  std::string campo;
  std::string encontrado;
  std::string esperado;
};

struct Resultado {
  Verificacao verificacao = Verificacao::kArquivos;
  bool aplicada = false;  // the module has something this check looks at
  uint64_t arquivos = 0;
  uint64_t linhas = 0;  // the lines (or items) it looked at
  uint64_t falhas = 0;  // of those, how many failed
  uint64_t avisos = 0;
  std::vector<Ocorrencia> primeiras_falhas;  // at most kPrimeiras
  std::vector<Ocorrencia> primeiros_avisos;
  uint64_t Aprovadas() const { return linhas - falhas; }
};

inline constexpr size_t kPrimeiras = 10;

// What one listed file measured: its size, complete lines, digests (hex).
struct ArquivoLido {
  std::string nome;           // as listed (upper case)
  std::string nome_no_disco;  // as in the directory
  bool presente = false;
  uint64_t tamanho = 0;
  uint64_t registros = 0;  // lines ending in LF
  std::string sha256;      // empty when the run took no digests
  std::string md5;
};

class CValidacao;

// A cross-file check of a module: sees every line of the right length of
// every file it claims, in the list's order, then concludes.
class Cruzada {
 public:
  virtual ~Cruzada() = default;
  // Whether the file's lines go to Linha; `leiaute` outlives the file.
  virtual bool Inicio(const std::string& nome, const Leiaute& leiaute) = 0;
  virtual void Linha(uint64_t numero, std::string_view linha) = 0;
  virtual void Fim() {}
  virtual void Conclui() {}
};

class CValidacao {
 public:
  // `base` outlives the object and has had Inicializa.
  explicit CValidacao(CBaseINMestre& base);
  ~CValidacao();

  // Builds the file list of the module and period (the receipt's), reads
  // each file once and runs every check. A progress line per file goes to
  // `progresso` when set.
  void Executa(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
               int32_t arquivo_unico,
               const std::function<void(const std::string&)>& progresso = nullptr);

  // Whether the reading also takes each file's SHA-256 and MD5 (the
  // manifest's); on unless turned off before Executa.
  void TomaResumos(bool tomar) { m_resumos = tomar; }

  const std::array<Resultado, kVerificacoes>& Resultados() const { return m_resultados; }
  const std::vector<ArquivoLido>& Arquivos() const { return m_arquivos; }
  bool Aprovada() const;
  const std::string& Diretorio() const { return m_diretorio; }
  uint16_t MesInicial() const { return m_mes_inicial; }
  uint16_t MesFinal() const { return m_mes_final; }

  // --- For the checks.
  Resultado& R(Verificacao v) { return m_resultados[static_cast<size_t>(v)]; }
  void Falha(Verificacao v, Ocorrencia ocorrencia);
  void Aviso(Verificacao v, Ocorrencia ocorrencia);
  // Counts one line or item looked at; `falhou` when it failed.
  void Conta(Verificacao v, bool falhou);

 private:
  void LeArquivo(ArquivoLido& arquivo, const Leiaute* leiaute);
  // Files the list should hold and does not: the module's tables, and a
  // month missing between two months of a family.
  void FaltasNaLista(const std::vector<std::string>& lista);
  struct RegrasArquivo;
  void VerificaCampos(const std::string& nome, const Leiaute& leiaute, const RegrasArquivo& regras,
                      uint64_t numero, std::string_view linha);

  CBaseINMestre& m_base;
  std::array<Resultado, kVerificacoes> m_resultados;
  std::vector<ArquivoLido> m_arquivos;
  std::vector<std::unique_ptr<Cruzada>> m_cruzadas;
  std::string m_diretorio;
  std::string m_modulo;
  uint16_t m_mes_inicial = 0;
  uint16_t m_mes_final = 0;
  int32_t m_unico = 0;
  bool m_resumos = true;
};

// The module's cross-file checks for the session's version (cruzadas.cpp).
std::vector<std::unique_ptr<Cruzada>> CruzadasDoModulo(CValidacao& validacao,
                                                       const std::string& modulo, uint16_t versao);

}  // namespace qv::validacao
