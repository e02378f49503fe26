// Opening and closing the company: the company service, the operator's
// rights, the session and the binding to lavro.
#include <cstring>

#include "client/comandos.h"
#include "client/documento.h"
#include "client/rindel.h"
#include "common/env/registry_paths.h"
#include "common/env/result_text.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"
#include "suite/company_service.h"
#include "suite/session_services.h"
#include "suite/suite_results.h"

namespace velin68 {
namespace {

constexpr char kUnidade[] = "IN68Doc";
constexpr char kTitulo[] = "Velora IN68";

template <class I>
HRESULT Cria(const CLSID& clsid, const IID& iid, ComPtr<I>& servico) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, servico.ReceiveVoid());
}

// A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the literal keeps the
// view from being built over a null pointer.
std::string TextoBstr(BSTR texto) {
  return qv::text::Utf16ToUtf8(
      std::u16string_view(texto != nullptr ? texto : u"", SysStringLen(texto)));
}

}  // namespace

CIN68Doc::CIN68Doc(EstadoAplicacao& aplicacao, CInterfaceUsuario& interface_usuario)
    : aplicacao_(aplicacao), ui_(interface_usuario) {}

// iniciado_ is set after the first choice, so SelecionaEmpresa still sees the start-up case during
// it. The result looks at empresa and not at lavro, so a company opened without its server still
// counts as open.
bool CIN68Doc::OnNewDocument() {
  SelecionaEmpresa();
  iniciado_ = true;
  return !empresa.empty();
}

void CIN68Doc::SelecionaEmpresa() {
  if (aplicacao_.empresa_linha_comando) {
    // A company or user the installation lacks is said once, and nothing
    // is opened (the program then ends).
    if (const std::string motivo = RecusaEmpresa(aplicacao_.empresa, aplicacao_.usuario);
        !motivo.empty()) {
      (void)qv::ui::MessageBox(qv::text::Utf8ToCp1252(motivo), kTitulo,
                               qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
      return;
    }
    // A session number other than 0 from the start parameters makes AbreEmpresa skip opening one.
    // Its result is not used here, so the company stays open even when lavro fails.
    empresa = aplicacao_.empresa;
    usuario = aplicacao_.usuario;
    sessao = aplicacao_.sessao;
    AbreEmpresa();
    return;
  }
  // Copied before the chooser runs, because it receives empresa and usuario by reference and may
  // change them even when cancelled.
  const std::string empresa_anterior = empresa;
  const uint16_t usuario_anterior = usuario;
  const auto recusa = [this](const std::string& e, uint16_t u) { return RecusaEmpresa(e, u); };
  if (!ui_.EscolheEmpresa(empresa, usuario, recusa)) {
    empresa = empresa_anterior;
    usuario = usuario_anterior;
    return;
  }
  // At start-up with nothing open there is no earlier state to return to, so the opening stands
  // whatever lavro answers.
  if (!iniciado_ && empresa_anterior.empty()) {
    // The session belongs to the company it was opened in.
    EncerraSessaoDe(empresa_anterior);
    AbreEmpresa();
    return;
  }
  // What the window showed, kept until the new company is open.
  struct Anterior {
    std::string empresa, nome_empresa, nome_usuario, titulo;
    uint16_t usuario;
    int32_t sessao;
    bool modulo_cn, modulo_fn, modulo_ef, modulo_cp;
    bool direito_in[4];
    bool direito_df2, direito_df3;
  } antes{empresa_anterior, nome_empresa, nome_usuario, aplicacao_.titulo,
          usuario_anterior, sessao,       modulo_cn,    modulo_fn,
          modulo_ef,        modulo_cp,    {},           direito_df2,
          direito_df3};
  // An array member cannot be initialized from another array, so the initializer leaves it as {}
  // and the rights are copied here.
  std::copy(std::begin(direito_in), std::end(direito_in), std::begin(antes.direito_in));
  // LigaServidor resets mestre_, so the old binding is moved out to stay alive during the attempt.
  // On success it is released when this method returns; on failure it is moved back.
  ComPtr<IQVIN_Mestre> mestre_anterior = std::move(mestre_);
  // Zero makes AbreEmpresa open a session for the new company. With the old number left in place,
  // the new company would run on the previous company's session.
  sessao = 0;
  if (AbreEmpresa()) {
    // The session belongs to the company it was opened in.
    EncerraSessaoDe(empresa_anterior, antes.sessao);
    return;
  }
  // lavro failed: nothing of the new company stays.
  const std::string recusada = qv::text::Cp1252ToUtf8(empresa);
  // Must come before the restore below, while empresa and sessao still hold the new company's
  // values; afterwards it would end the session being given back.
  EncerraSessaoDe(empresa);
  empresa = antes.empresa;
  usuario = antes.usuario;
  sessao = antes.sessao;
  nome_empresa = antes.nome_empresa;
  nome_usuario = antes.nome_usuario;
  modulo_cn = antes.modulo_cn;
  modulo_fn = antes.modulo_fn;
  modulo_ef = antes.modulo_ef;
  modulo_cp = antes.modulo_cp;
  std::copy(std::begin(antes.direito_in), std::end(antes.direito_in), std::begin(direito_in));
  direito_df2 = antes.direito_df2;
  direito_df3 = antes.direito_df3;
  mestre_ = std::move(mestre_anterior);
  aplicacao_.titulo = antes.titulo;
  ui_.DefineTitulo(aplicacao_.titulo);
  std::string aviso =
      "A empresa \"" + recusada + "\" não foi aberta: o servidor lavro não a pôde atender.";
  // empresa has been restored by now, and it is empty when the operator had closed the company
  // before this choice.
  aviso += empresa.empty()
               ? "\nNenhuma empresa está aberta."
               : "\nContinua aberta a empresa \"" + qv::text::Cp1252ToUtf8(empresa) + "\".";
  (void)qv::ui::MessageBox(qv::text::Utf8ToCp1252(aviso), kTitulo,
                           qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
}

std::string CIN68Doc::RecusaEmpresa(const std::string& codigo, uint16_t numero) const {
  const std::string nome = qv::text::Cp1252ToUtf8(codigo);
  ComPtr<IQVDF_Direitos> servico;
  // Creation and opening share hr: when Cria fails, Abre is skipped and the failure reaches the
  // FAILED test below, which gives no reason for refusal.
  HRESULT hr = Cria(CLSID_QVDF_Direitos, IID_IQVDF_Direitos, servico);
  if (SUCCEEDED(hr)) {
    _REG_ABREDIREITOSPS abertura{};
    // strncpy adds no closing zero when it fills its count, so one byte is held back and the
    // zeroed record supplies it.
    std::strncpy(abertura.cEmpresa, codigo.c_str(), sizeof abertura.cEmpresa - 1);
    abertura.iUsuario = numero;
    hr = servico->Abre(abertura);
  }
  if (hr == QVDB_E_EMPRESA) {
    return "A empresa \"" + nome +
           "\" não está cadastrada nesta instalação.\nCadastre-a com \"in68 importar "
           "ARQUIVO.json\".";
  }
  // Any other failure is the opening's to report, call by call.
  if (FAILED(hr)) return {};
  _REG_USUARIOPS registro{};
  hr = servico->LeUsuario(numero, &registro, 0);
  if (hr == QVDB_E_NAO_ENCONTRADO) {
    return "O usuário " + std::to_string(numero) + " não está cadastrado na empresa \"" + nome +
           "\".";
  }
  return {};
}

// LigaServidor must follow AbreSessao, because it hands the session number to Inicializa. Only
// lavro decides the result, and the modules and title are set either way.
bool CIN68Doc::AbreEmpresa() {
  CarregaEmpresa();
  CarregaDireitos();
  if (sessao == 0) AbreSessao();
  const bool ligado = LigaServidor();
  std::string lido;
  // The assignment empties lido and passes it on in one expression, so text read for one module
  // cannot count for the next. A module is present when the call answers 1 and leaves text behind;
  // 1 with an empty lido gives false.
  modulo_cn = DiretorioEmpresa("CN", empresa, lido = "") == 1 && !lido.empty();
  modulo_fn = DiretorioEmpresa("FN", empresa, lido = "") == 1 && !lido.empty();
  modulo_ef = DiretorioEmpresa("EF", empresa, lido = "") == 1 && !lido.empty();
  modulo_cp = DiretorioEmpresa("CP", empresa, lido = "") == 1 && !lido.empty();
  // The title names the company once the opening is through, so that the
  // reports of a failing opening show over the window as it was.
  aplicacao_.titulo = std::string(kTitulo) + " - " + nome_empresa;
  ui_.DefineTitulo(aplicacao_.titulo);
  return ligado;
}

void CIN68Doc::CarregaEmpresa() {
  ComPtr<IQVDF_Empresa> servico;
  HRESULT hr = Cria(CLSID_QVDF_Empresa, IID_IQVDF_Empresa, servico);
  if (FAILED(hr)) {
    QVTrataErro2(hr, 239598, 0, {kUnidade, ""});
    return;
  }
  const OrigemErro origem{kUnidade, empresa};
  CComBSTR bs_empresa;
  // Abre runs only when the conversion succeeds, and hr holds the result of the last call made, so
  // one report covers both.
  if (FAILED(hr = bs_empresa.AssignCp1252(empresa)) ||
      FAILED(hr = servico->Abre(bs_empresa, usuario, sessao))) {
    QVTrataErro2(hr, 239604, 0, origem);
  }
  CComBSTR nome;
  if (FAILED(hr = servico->LeNome(kEmpresaMatriz, nome.Receive(), 0))) {
    QVTrataErro2(hr, 239623, 0, origem);
  }
  // A name left null by a failed LeNome becomes an empty nome_empresa here, replacing the previous
  // company's name.
  nome_empresa = TextoBstr(nome);
}

void CIN68Doc::CarregaDireitos() {
  // Rights are read afresh for every company: one the service cannot
  // confirm is not held, whatever the previous company's operator held.
  std::fill(std::begin(direito_in), std::end(direito_in), false);
  direito_df2 = direito_df3 = false;
  ComPtr<IQVDF_Direitos> servico;
  HRESULT hr = Cria(CLSID_QVDF_Direitos, IID_IQVDF_Direitos, servico);
  const OrigemErro origem{kUnidade, ""};
  if (FAILED(hr)) {
    QVTrataErro2(hr, 239631, 0, origem);
    return;
  }
  _REG_ABREDIREITOSPS abertura{};
  std::strncpy(abertura.cEmpresa, empresa.c_str(), sizeof abertura.cEmpresa - 1);
  abertura.iUsuario = usuario;
  abertura.lSessao = sessao;
  if (FAILED(hr = servico->Abre(abertura))) QVTrataErro2(hr, 239640, 0, origem);
  _REG_USUARIOPS registro{};
  if (FAILED(hr = servico->LeUsuario(usuario, &registro, 0))) {
    QVTrataErro2(hr, 239658, 0, origem);
  }
  // strnlen stops at the field's size, so a name that fills it without a closing zero is not read
  // past its end.
  nome_usuario = qv::text::Cp1252ToUtf8(
      std::string(registro.cNome, strnlen(registro.cNome, sizeof registro.cNome)));

  // Loads the operator's rights in one system, then hands cada a reader that stores the answer for
  // one right in a flag. The reader assigns only when TemDireito succeeds, so a failed query
  // leaves the false set at the start of the method.
  const auto consulta = [&](const char* sistema, int32_t identificador, auto&& cada) {
    _REG_CHAVEDIREITOPS chave{};
    chave.iUsuario = usuario;
    // Three bytes are two letters and the closing zero, so sistema must be a two-letter code.
    std::memcpy(chave.cSistema, sistema, 3);
    _REG_DIREITOSPS trabalho{};
    if (HRESULT r = servico->CarregaDireitos(chave, &trabalho); FAILED(r)) {
      QVTrataErro2(r, identificador, 4, origem);
    }
    cada([&](int32_t direito, bool& destino) {
      int32_t tem = 0;
      if (SUCCEEDED(servico->TemDireito(chave, direito, &tem))) destino = tem != 0;
    });
  };
  consulta("IN", 239665, [&](auto&& le) {
    // Right d goes to index d - 1: right 3 lands in direito_in[2], which the generation commands
    // require.
    for (int32_t d = 1; d <= 4; ++d) le(d, direito_in[d - 1]);
  });
  consulta("DF", 239677, [&](auto&& le) {
    le(2, direito_df2);
    le(3, direito_df3);
  });
}

// Writes the number straight into sessao. When the service cannot be created sessao stays 0, and
// ending the session later does nothing.
void CIN68Doc::AbreSessao() {
  const OrigemErro origem{kUnidade, ""};
  ComPtr<IQVDF_Sessao> servico;
  HRESULT hr = Cria(CLSID_QVDF_Sessao, IID_IQVDF_Sessao, servico);
  if (FAILED(hr)) {
    QVTrataErro2(hr, 239682, 0, origem);
    return;
  }
  CComBSTR bs_empresa;
  if (FAILED(hr = bs_empresa.AssignCp1252(empresa)) || FAILED(hr = servico->Abre(bs_empresa))) {
    QVTrataErro2(hr, 239691, 0, origem);
  }
  if (FAILED(hr = servico->AbreSessao(usuario, &sessao))) QVTrataErro2(hr, 239704, 0, origem);
}

bool CIN68Doc::LigaServidor() {
  const OrigemErro origem{kUnidade, empresa};
  // The previous reference is dropped first, so a failed creation leaves mestre_ empty and
  // ChamaMestre answers RPC_E_DISCONNECTED.
  mestre_.Reset();
  // Executa may run the call on another thread, so the lambda only returns a result and the error
  // is reported after it comes back.
  HRESULT hr = ui_.Executa("Conectando ao servidor lavro", [this] {
    return CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_SERVER, IID_IQVIN_Mestre,
                            mestre_.ReceiveVoid());
  });
  if (FAILED(hr)) {
    QVTrataErro2(hr, 239712, 0, origem);
    return false;
  }
  CComBSTR bs_empresa;
  if (FAILED(hr = bs_empresa.AssignCp1252(empresa))) {
    QVTrataErro2(hr, 239721, 0, origem);
    return false;
  }
  hr = ui_.Executa("Conectando ao servidor lavro",
                   [&] { return mestre_->Inicializa(bs_empresa, usuario, sessao, kVersaoIN68); });
  // Compared with S_OK and not tested with FAILED, so a success code such as S_FALSE also counts
  // as a failed connection.
  if (hr != S_OK) {
    QVTrataErro2(hr, 239721, 0, origem);
    return false;
  }
  return true;
}

void CIN68Doc::EncerraSessao() {
  EncerraSessaoDe(empresa);
}

void CIN68Doc::EncerraSessaoDe(const std::string& empresa_sessao) {
  EncerraSessaoDe(empresa_sessao, sessao);
  // Forgetting the number keeps the same session from being ended twice, since the overload below
  // returns at once for 0.
  sessao = 0;
}

// Takes the number as an argument and leaves the member alone: after a successful change of
// company, sessao already holds the new session while the old one is ended.
void CIN68Doc::EncerraSessaoDe(const std::string& empresa_sessao, int32_t numero) {
  if (numero == 0) return;
  const OrigemErro origem{kUnidade, empresa_sessao};
  ComPtr<IQVDF_Sessao> servico;
  HRESULT hr = Cria(CLSID_QVDF_Sessao, IID_IQVDF_Sessao, servico);
  if (FAILED(hr)) {
    QVTrataErro2(hr, 239732, 0, origem);
  } else {
    CComBSTR bs_empresa;
    if (FAILED(hr = bs_empresa.AssignCp1252(empresa_sessao)) ||
        FAILED(hr = servico->Abre(bs_empresa))) {
      QVTrataErro2(hr, 239747, 0, origem);
    }
    if (FAILED(hr = servico->EncerraSessao(numero))) QVTrataErro2(hr, 239755, 0, origem);
  }
}

// The session ends first, because EncerraSessao takes the company from empresa, which is cleared
// next. The empty empresa is then what disables the company commands.
void CIN68Doc::FechaEmpresa() {
  EncerraSessao();
  empresa.clear();
  usuario = 0;
  modulo_cn = modulo_fn = modulo_ef = modulo_cp = false;
  aplicacao_.titulo = kTitulo;
  ui_.DefineTitulo(aplicacao_.titulo);
}

EstadoDisponibilidade CIN68Doc::Disponibilidade() const {
  EstadoDisponibilidade e;
  e.empresa_linha_comando = aplicacao_.empresa_linha_comando;
  // Derived from empresa on each call and stored nowhere else, so the two cannot disagree.
  e.empresa_aberta = !empresa.empty();
  e.modulo_cn = modulo_cn;
  e.modulo_fn = modulo_fn;
  e.modulo_ef = modulo_ef;
  e.modulo_cp = modulo_cp;
  std::copy(std::begin(direito_in), std::end(direito_in), e.direito_in);
  e.direito_df2 = direito_df2;
  e.direito_df3 = direito_df3;
  return e;
}

bool CIN68Doc::Habilitado(int comando) const {
  return ComandoHabilitado(Disponibilidade(), comando);
}

// A missing binding and a failed call both come back as an HRESULT, so callers need a single test.
// The lambda holds its arguments by reference, which works because both forms of Executa return
// the call's result and so outlast it. geracao picks the form the operator may stop.
HRESULT CIN68Doc::ChamaMestre(const std::string& o_que,
                              const std::function<HRESULT(IQVIN_Mestre&)>& chamada, bool geracao) {
  if (!mestre_) return RPC_E_DISCONNECTED;  // the server could not be reached on opening
  const auto chama = [&] { return chamada(*mestre_.get()); };
  return geracao ? ui_.ExecutaGeracao(o_que, chama) : ui_.Executa(o_que, chama);
}

void CIN68Doc::LePropriedades(_REG_IN_MESTREPS& registro) {
  // With no binding Le is not called, the record keeps the caller's values and the report carries
  // RPC_E_DISCONNECTED.
  const HRESULT hr =
      ChamaMestre("Lendo as propriedades", [&](IQVIN_Mestre& m) { return m.Le(&registro); });
  if (hr != S_OK) QVTrataErro2(hr, 239914, 0, {"PropriedadesDlg", empresa});
}

void CIN68Doc::GravaPropriedades(_REG_PROPRIEDADEPS& registro) {
  const HRESULT hr = ChamaMestre("Gravando as propriedades",
                                 [&](IQVIN_Mestre& m) { return m.GravaPropriedade(&registro); });
  if (hr != S_OK) QVTrataErro2(hr, 239909, 0, {"PropriedadesDlg", empresa});
}

}  // namespace velin68
