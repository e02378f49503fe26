#include "tools/in68/comando_gerar.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/text/cp1252.h"
#include "tools/in68/geracao_px.h"
#include "tools/in68/sessao.h"

namespace in68 {
namespace {

struct OpcoesGerar {
  Sessao sessao;
  std::string modulo;
  std::string inicial;
  std::string final;
  bool unico = false;
  int filial = -1;  // -1: GeraArquivos; otherwise GeraArquivos86 with this branch
};

// A spinner and the elapsed time on standard error while the call runs, when
// standard error is a terminal; the line is cleared when it stops.
class Progresso {
 public:
  explicit Progresso(std::string texto) : texto_(std::move(texto)) {
    if (isatty(STDERR_FILENO) == 1) fio_ = std::thread([this] { Roda(); });
  }
  ~Progresso() {
    if (!fio_.joinable()) return;
    {
      std::lock_guard trava(mutex_);
      fim_ = true;
    }
    sinal_.notify_one();
    fio_.join();
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

 private:
  void Roda() {
    static constexpr char kQuadros[] = {'|', '/', '-', '\\'};
    const auto inicio = std::chrono::steady_clock::now();
    std::unique_lock trava(mutex_);
    for (size_t quadro = 0; !fim_; ++quadro) {
      const double segundos =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
      std::fprintf(stderr, "\r%c %s %.1f s", kQuadros[quadro % sizeof kQuadros], texto_.c_str(),
                   segundos);
      std::fflush(stderr);
      sinal_.wait_for(trava, std::chrono::milliseconds(100), [this] { return fim_; });
    }
  }

  std::string texto_;
  std::mutex mutex_;
  std::condition_variable sinal_;
  bool fim_ = false;  // guarded by mutex_
  std::thread fio_;   // not joinable when standard error is not a terminal
};

// PX Patrimonial writes the fixed-asset files; the directory lavro names
// and the files' names are printed like a generated list.
int MostraPatrimonio(IQVIN_Mestre& mestre, const Sessao& sessao, uint16_t inicial, uint16_t final) {
  {
    Progresso progresso("gerando os arquivos do PX Patrimonial");
    if (const int saida = GeraPXPatrimonial(sessao, inicial, final); saida != kSaidaOk) {
      return saida;
    }
  }
  CComBSTR diretorio;
  if (const HRESULT hr = mestre.PegaCaminho(diretorio.Receive()); hr != 0) {
    return FalhaServidor("PegaCaminho", hr);
  }
  std::cout << TextoTerminal(diretorio) << "\n";
  for (const std::string& nome : kArquivosPatrimonio) std::cout << nome << "\n";
  return kSaidaOk;
}

int Gera(const OpcoesGerar& o) {
  uint16_t inicial = 0;
  uint16_t final = 0;
  const std::string uso = " (use MM/AAAA, de " + FaixaDeMeses() + ")";
  if (!LeMesAno(o.inicial, inicial)) return UsoInvalido("mês inicial inválido: " + o.inicial + uso);
  if (!LeMesAno(o.final, final)) return UsoInvalido("mês final inválido: " + o.final + uso);
  // The server answers such a period with the table files alone.
  if (final < inicial) return UsoInvalido(TextoPeriodoInvertido(o.inicial, o.final));

  ComPtr<IQVIN_Mestre> mestre;
  if (const int saida = AbreMestre(o.sessao, mestre); saida != kSaidaOk) return saida;
  CComBSTR modulo;
  if (FAILED(modulo.AssignCp1252(qv::text::Utf8ToCp1252(o.modulo)))) {
    return FalhaServidor("memória", E_OUTOFMEMORY);
  }

  // The PX products write their files first, as the desktop client has
  // them do; for "PT" lavro only says where they are.
  if (o.modulo == "EF") {
    if (const int saida = GeraPXFiscal(o.sessao, inicial, final); saida != kSaidaOk) return saida;
  } else if (o.modulo == "PT") {
    return MostraPatrimonio(*mestre.get(), o.sessao, inicial, final);
  }

  CComBSTR diretorio;
  CComBSTR arquivos;
  HRESULT hr = S_OK;
  const char* chamada = o.filial < 0 ? "GeraArquivos" : "GeraArquivos86";
  {
    Progresso progresso("gerando os arquivos de " + o.modulo);
    if (o.filial < 0) {
      hr = mestre->GeraArquivos(modulo, inicial, final, diretorio.Receive(), arquivos.Receive(),
                                o.unico ? 1 : 0);
    } else {
      hr = mestre->GeraArquivos86(static_cast<uint16_t>(o.filial), modulo, inicial, final,
                                  diretorio.Receive(), arquivos.Receive(), o.unico ? 1 : 0);
    }
  }
  if (hr != 0) return FalhaServidor(chamada, hr);

  std::cout << TextoTerminal(diretorio) << "\n";
  for (const std::string& linha : LinhasDosArquivos(TextoTerminal(arquivos), o.modulo == "EF")) {
    std::cout << linha << "\n";
  }
  return kSaidaOk;
}

}  // namespace

std::vector<std::string> LinhasDosArquivos(std::string_view lista, bool com_descricoes) {
  std::vector<std::string> pecas;
  size_t inicio = 0;
  while (inicio < lista.size()) {
    size_t fim = lista.find('\r', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    pecas.emplace_back(lista.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  if (!com_descricoes) return pecas;
  std::vector<std::string> linhas;
  for (size_t i = 0; i < pecas.size(); i += 2) {
    linhas.push_back(i + 1 < pecas.size() ? pecas[i] + "\t" + pecas[i + 1] : pecas[i]);
  }
  return linhas;
}

void AdicionaGerar(CLI::App& programa, int& saida) {
  auto opcoes = std::make_shared<OpcoesGerar>();
  CLI::App* comando =
      programa.add_subcommand("gerar", "Gera os arquivos de um módulo para um período");
  AdicionaOpcoesSessao(*comando, opcoes->sessao);
  comando->add_option("-m,--modulo", opcoes->modulo, "Módulo: CN, FN, ES, EF, PT")->required();
  comando->add_option("-i,--inicio", opcoes->inicial, "Primeiro mês (MM/AAAA)")->required();
  comando->add_option("-f,--fim", opcoes->final, "Último mês (MM/AAAA)")->required();
  comando->add_flag("--unico", opcoes->unico,
                    "Um arquivo de cada tipo para o período todo (IN86), em vez de um por mês");
  comando->add_option("--filial", opcoes->filial, "Filial: chama GeraArquivos86 com ela")
      ->check(CLI::Range(0, 65535));
  comando->callback([opcoes, &saida] { saida = Gera(*opcoes); });
}

}  // namespace in68
