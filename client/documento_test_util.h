// What the document tests share: two small companies imported into a fresh
// home with the stand-in services registered, a fake lavro registered
// in-process under QVIN_Mestre's CLSID that records its calls, a fake screen,
// and the message boxes recorded instead of shown.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/documento.h"
#include "client/visualizador.h"
#include "platform/com/class_table.h"
#include "platform/ui/message_box.h"
#include "tests/support/temp_home.h"

namespace velin68::teste {

// Every call the fake lavro received, and what it answers.
struct Servidor {
  std::vector<std::string> chamadas;  // "Inicializa EMP1 1 5 68", "GeraArquivos CN 2101 2103" ...
  HRESULT resultado = S_OK;           // of the generation and report calls
  std::u16string diretorio = u"/dados/EMP1/IN/";
  std::u16string lista;
  std::string ultimo_relatorio;  // name given to the last report call
};
Servidor& ServidorFalso();

struct CaixaMensagem {
  std::string texto;  // UTF-8
  unsigned estilo;
};

class InterfaceFalsa : public CInterfaceUsuario {
 public:
  bool EscolheEmpresa(std::string& empresa, uint16_t& usuario, const Recusa& recusa) override;
  bool PedePeriodo(CIN68Doc& documento) override;
  int PedeRelatorio(CIN68Doc& documento, const char* titulo) override;
  void MostraArquivosGerados(const CIN68Doc& documento) override;
  void DefineTitulo(const std::string& titulo) override { this->titulo = titulo; }
  HRESULT Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) override {
    executados.push_back(o_que);
    return chamada();
  }
  // A generation: `parar_geracao` presses Cancelar before it runs (the call
  // sees the cancel through CoTestCancel on this thread).
  HRESULT ExecutaGeracao(const std::string& o_que,
                         const std::function<HRESULT()>& chamada) override;

  std::deque<std::pair<std::string, uint16_t>> escolhas;  // none left: cancel
  int chamadas_escolha = 0;
  std::vector<std::string> recusas;  // what the chooser said of refused choices
  bool confirma_periodo = true;
  uint16_t inicial = 0, final_ = 0;  // months the period dialog confirms
  int escolha_relatorio = kVisualizar;
  std::vector<std::string> titulos_relatorio;
  int listas_mostradas = 0;
  ListaArquivos lista_mostrada;
  std::string diretorio_mostrado;
  std::string titulo;
  std::vector<std::string> executados;
  bool parar_geracao = false;
  std::vector<std::string> geracoes;  // what ExecutaGeracao ran
};

class DocumentoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens `empresa` through the chooser.
  void Abre(CIN68Doc& doc, const std::string& empresa, uint16_t usuario = 1);
  std::string Mensagens() const;

  qv::testing::TempHome home_;
  EstadoAplicacao app_;
  InterfaceFalsa ui_;
  std::vector<CaixaMensagem> caixas_;
  std::vector<DWORD> registros_;  // fake class objects to revoke
};

inline constexpr char kEmpresa1[] = "EMP1";
inline constexpr char kEmpresa2[] = "EMP2";

}  // namespace velin68::teste
