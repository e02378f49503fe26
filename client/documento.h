// CIN68Doc, the one document of the desktop client: the company that is
// open, the operator, the session, the binding to lavro, and the commands
// that work on them (opening and closing the company, generating, reports,
// the generated-files list, the properties).
//
// The document talks to the outside services and to lavro through the COM
// runtime; what it needs of the screen (the company chooser, the period and
// report dialogs, the list dialog, the window title, long work) it asks of a
// CInterfaceUsuario, so that it runs in a test without a window. Failed calls
// are reported through QVTrataErro2 (rindel.h) and the command goes on.
//
//   EstadoAplicacao app = EstadoInicial(parametros);
//   CIN68Doc doc(app, interface_usuario);
//   if (!doc.OnNewDocument()) return;     // the company choice was cancelled
//   doc.Comando(ID_GERAR_CONTABILIDADE);
//
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/disponibilidade.h"
#include "client/lista_arquivos.h"
#include "client/parametros.h"
#include "platform/com/unknown.h"
#include "server/interface/iqvin_mestre.h"

namespace velin68 {

class CIN68Doc;

// What the document asks of the screen.
class CInterfaceUsuario {
 public:
  // The company chooser (CQVEmp::GetEmpresa of system "IN"): true when the
  // operator chose; the two values carry the current ones in. A choice that
  // `recusa` answers with a reason (UTF-8) is not taken: the chooser shows
  // the reason and stays open.
  using Recusa = std::function<std::string(const std::string& empresa, uint16_t usuario)>;
  virtual bool EscolheEmpresa(std::string& empresa, uint16_t& usuario, const Recusa& recusa) = 0;
  // The period dialog "Gerar Arquivos": true on OK, the months then stored
  // in the document.
  virtual bool PedePeriodo(CIN68Doc& documento) = 0;
  // The report dialog with `titulo` (UTF-8): kVisualizar or kImprimir on OK
  // (months stored in the document), 0 on cancel.
  virtual int PedeRelatorio(CIN68Doc& documento, const char* titulo) = 0;
  // The generated-files dialog over the document's list; returns when closed.
  virtual void MostraArquivosGerados(const CIN68Doc& documento) = 0;
  // The main window's title (UTF-8).
  virtual void DefineTitulo(const std::string& titulo) = 0;
  // Runs one outside call that may take long, with the busy cursor and the
  // elapsed time shown, and returns its result. `o_que` (UTF-8) says what
  // runs. The call may run on another thread; it reports nothing itself.
  virtual HRESULT Executa(const std::string& o_que, const std::function<HRESULT()>& chamada) = 0;
  // As Executa, for a generation the operator may stop: the progress
  // dialog's Cancelar asks the call (CoCancelCall) to stop at the end of the
  // month being written, and the call then answers as lavro does.
  virtual HRESULT ExecutaGeracao(const std::string& o_que,
                                 const std::function<HRESULT()>& chamada) = 0;

 protected:
  ~CInterfaceUsuario() = default;
};

inline constexpr uint16_t kVersaoIN68 = 68;

class CIN68Doc {
 public:
  CIN68Doc(EstadoAplicacao& aplicacao, CInterfaceUsuario& interface_usuario);
  CIN68Doc(const CIN68Doc&) = delete;
  CIN68Doc& operator=(const CIN68Doc&) = delete;

  // Chooses the company and opens it; false when none is open afterwards (the
  // choice was cancelled at start-up), which ends the program.
  bool OnNewDocument();

  // Arquivo > Abrir Empresa. Once the program has started (or with a
  // company open), an opening that
  // lavro fails (not reached, or Inicializa failing) is undone: the new
  // session is ended and the company, user, session, rights, modules,
  // binding and title that were there stay, with a message saying so. The
  // other services' failures are reported call by call and the opening goes
  // on. At start-up, with nothing open, the opening always goes on.
  void SelecionaEmpresa();
  // Why `empresa` (code page 1252) cannot be opened for `usuario` (UTF-8):
  // a company the installation does not have, or a user the company does
  // not have. Empty otherwise: a service that fails is reported by the
  // opening, call by call. Nothing of the document changes.
  std::string RecusaEmpresa(const std::string& empresa, uint16_t usuario) const;
  // False when lavro failed: the company cannot be worked with.
  bool AbreEmpresa();
  void EncerraSessao();
  void FechaEmpresa();  // Arquivo > Fechar Empresa

  // Carries out one menu command that works on the company; false for a
  // command the document does not handle.
  bool Comando(int comando);
  bool Habilitado(int comando) const;
  EstadoDisponibilidade Disponibilidade() const;

  // The properties store through lavro, for the properties dialog. Each
  // failure is reported; Le leaves the record as the call left it.
  void LePropriedades(_REG_IN_MESTREPS& registro);
  void GravaPropriedades(_REG_PROPRIEDADEPS& registro);

  const EstadoAplicacao& Aplicacao() const { return aplicacao_; }

  // The document's state; all empty, zero or false at construction.
  std::string empresa;  // code page 1252; empty = no company open
  uint16_t usuario = 0;
  int32_t sessao = 0;        // 0 = no session held
  std::string nome_empresa;  // UTF-8, from the company service
  std::string nome_usuario;  // UTF-8, from the user-rights service
  bool modulo_cn = false, modulo_fn = false, modulo_ef = false, modulo_cp = false;
  bool direito_in[4] = {};
  bool direito_df2 = false, direito_df3 = false;
  uint16_t mes_inicial = 0, mes_final = 0;  // last confirmed period (month numbers)
  ListaArquivos arquivos;                   // the list last shown
  std::string diretorio;                    // code page 1252: the directory of that list

 private:
  void CarregaEmpresa();
  void CarregaDireitos();
  void AbreSessao();
  bool LigaServidor();
  void GeraModulo(const char* modulo, int32_t identificador, const char* descricao);
  void GeraPXFiscal();
  void GeraPXPatrimonial();
  void ValidaArquivos();
  void ArquivosGerados();
  void Relatorio(int comando);
  void Cadastro(const char* nome);
  void EncerraSessaoDe(const std::string& empresa_sessao);
  void EncerraSessaoDe(const std::string& empresa_sessao, int32_t numero);
  // lavro's binding, or a result that says there is none.
  HRESULT ChamaMestre(const std::string& o_que,
                      const std::function<HRESULT(IQVIN_Mestre&)>& chamada, bool geracao = false);

  EstadoAplicacao& aplicacao_;
  CInterfaceUsuario& ui_;
  ComPtr<IQVIN_Mestre> mestre_;  // owned; released when replaced or with the document
  bool iniciado_ = false;        // OnNewDocument has returned
};

}  // namespace velin68
