/*
 * Runs document code against an in-process COM server and a scripted screen: a test sets the
 * answers beforehand and reads the calls afterwards. SetUp imports the companies, registers a
 * factory for MestreFalso and diverts message boxes into caixas_; TearDown takes the registrations
 * back. MestreFalso holds no state of its own: it logs to and answers from the one Servidor behind
 * ServidorFalso, which the test shares with it. InterfaceFalsa answers from its public fields and
 * stores what it was asked.
 */
#include "client/documento_test_util.h"

#include "platform/com/call_cancel.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "suite/standin/servico.h"

namespace velin68::teste {
namespace {

constexpr char kEmpresas[][600] = {
    R"json({"empresa": {"codigo": "EMP1", "nome": "Comércio Um Ltda",
      "periodo": {"inicio": "2025-01-01", "fim": "2025-12-31"}, "modulos": ["CN", "FN"]},
     "usuarios": [{"numero": 1, "nome": "Ana", "direitos": {"IN": [1, 2, 3, 4], "DF": [2, 3]}},
                  {"numero": 2, "nome": "Bruno", "direitos": {"IN": [2, 4]}}]})json",
    R"json({"empresa": {"codigo": "EMP2", "nome": "Indústria Dois S.A.",
      "periodo": {"inicio": "2024-01-01", "fim": "2024-12-31"}, "modulos": ["CN"]},
     "usuarios": [{"numero": 1, "nome": "Carla", "direitos": {"IN": [3]}}]})json",
};

// A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the literal keeps the
// null pointer out of the view.
std::string Texto(BSTR b) {
  return qv::text::Utf16ToUtf8(std::u16string_view(b != nullptr ? b : u"", SysStringLen(b)));
}

class MestreFalso final : public qv::suite::CServico<IQVIN_Mestre> {
 public:
  MestreFalso() : CServico(IID_IQVIN_Mestre) {}
  // Succeeds whatever resultado holds, so a test can make the generation fail and still get past
  // this call.
  HRESULT Inicializa(BSTR empresa, uint16_t usuario, int32_t sessao, uint16_t versao) override {
    Registra("Inicializa " + Texto(empresa) + " " + std::to_string(usuario) + " " +
             std::to_string(sessao) + " " + std::to_string(versao));
    return S_OK;
  }
  HRESULT Le(_REG_IN_MESTREPS*) override { return Registra("Le"), S_OK; }
  HRESULT GravaPropriedade(_REG_PROPRIEDADEPS*) override {
    return Registra("GravaPropriedade"), S_OK;
  }
  HRESULT GeraArquivos(BSTR modulo, uint16_t inicial, uint16_t final_, BSTR* diretorio, BSTR* lista,
                       int32_t unico) override {
    Registra("GeraArquivos " + Texto(modulo) + " " + std::to_string(inicial) + " " +
             std::to_string(final_) + " " + std::to_string(unico));
    // A generation its caller asked to stop stops, as lavro's do.
    const HRESULT hr = Lista(diretorio, lista);
    // The cancel counts only over S_OK; a failure set in resultado is returned unchanged. Both
    // strings are already filled by then.
    return hr == S_OK && CoTestCancel() == RPC_E_CALL_CANCELED ? QVIN_E_GERACAO_INTERROMPIDA : hr;
  }
  HRESULT GeraAcompanhamento(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Relatorio("GeraAcompanhamento", m, i, f, n, u);
  }
  HRESULT GeraDump(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Relatorio("GeraDump", m, i, f, n, u);
  }
  HRESULT GeraLeiaute(BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) override {
    return Relatorio("GeraLeiaute", m, i, f, n, u);
  }
  HRESULT BuscaNomeArquivos(BSTR* diretorio, BSTR* lista) override {
    Registra("BuscaNomeArquivos");
    return Lista(diretorio, lista);
  }
  HRESULT GeraArquivos86(uint16_t, BSTR, uint16_t, uint16_t, BSTR*, BSTR*, int32_t) override {
    Registra("GeraArquivos86");
    return E_NOTIMPL;
  }
  HRESULT PegaCaminho(BSTR* caminho) override {
    Registra("PegaCaminho");
    *caminho = SysAllocString(ServidorFalso().diretorio.c_str());
    return S_OK;
  }

 private:
  static void Registra(std::string chamada) {
    ServidorFalso().chamadas.push_back(std::move(chamada));
  }
  // Allocates both strings even when resultado is a failure; the caller frees them. The list is
  // copied by length, so a NUL inside it survives.
  static HRESULT Lista(BSTR* diretorio, BSTR* lista) {
    *diretorio = SysAllocString(ServidorFalso().diretorio.c_str());
    *lista = SysAllocStringLen(ServidorFalso().lista.data(),
                               static_cast<uint32_t>(ServidorFalso().lista.size()));
    return ServidorFalso().resultado;
  }
  static HRESULT Relatorio(const char* metodo, BSTR m, uint16_t i, uint16_t f, BSTR n, int32_t u) {
    // The name stays out of the log line and is kept here instead, so chamadas reads "GeraDump CN
    // 2101 2103 0" whatever the name.
    ServidorFalso().ultimo_relatorio = Texto(n);
    Registra(std::string(metodo) + " " + Texto(m) + " " + std::to_string(i) + " " +
             std::to_string(f) + " " + std::to_string(u));
    return ServidorFalso().resultado;
  }
};

}  // namespace

Servidor& ServidorFalso() {
  static Servidor servidor;
  return servidor;
}

bool InterfaceFalsa::EscolheEmpresa(std::string& empresa, uint16_t& usuario, const Recusa& recusa) {
  ++chamadas_escolha;
  // A refused choice keeps the chooser open for the next one.
  while (!escolhas.empty()) {
    // Copied, not bound by reference, because pop_front destroys the element. With {EMP1, 2}
    // refused and {EMP1, 1} accepted, recusas gains one text and the outputs become EMP1 and 1; if
    // all are refused, the outputs keep their old values.
    const auto [e, u] = escolhas.front();
    escolhas.pop_front();
    if (std::string motivo = recusa(e, u); !motivo.empty()) {
      recusas.push_back(std::move(motivo));
      continue;
    }
    empresa = e;
    usuario = u;
    return true;
  }
  return false;
}

bool InterfaceFalsa::PedePeriodo(CIN68Doc& documento) {
  if (!confirma_periodo) return false;
  documento.mes_inicial = inicial;
  documento.mes_final = final_;
  return true;
}

int InterfaceFalsa::PedeRelatorio(CIN68Doc& documento, const char* titulo) {
  titulos_relatorio.emplace_back(titulo);
  // Zero is a cancelled dialog and leaves the document's months alone.
  if (escolha_relatorio != 0) {
    documento.mes_inicial = inicial;
    documento.mes_final = final_;
  }
  return escolha_relatorio;
}

HRESULT InterfaceFalsa::ExecutaGeracao(const std::string& o_que,
                                       const std::function<HRESULT()>& chamada) {
  executados.push_back(o_que);
  geracoes.push_back(o_que);
  // To stop, the cancel is left pending on this thread before chamada runs; cancellation is
  // enabled first and disabled afterwards, so that only this call is affected.
  if (!parar_geracao) return chamada();
  (void)CoEnableCallCancellation(nullptr);
  (void)CoCancelCall(GetCurrentThreadId(), 0);
  const HRESULT hr = chamada();
  (void)CoDisableCallCancellation(nullptr);
  return hr;
}

void InterfaceFalsa::MostraArquivosGerados(const CIN68Doc& documento) {
  ++listas_mostradas;
  lista_mostrada = documento.arquivos;
  diretorio_mostrado = documento.diretorio;
}

void DocumentoTest::SetUp() {
  for (const char* json : kEmpresas) {
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(json, {}, mensagem), S_OK) << mensagem;
  }
  ASSERT_EQ(RegistraServicosSuite(), S_OK);
  auto* fabrica = new qv::suite::CFabrica(qv::suite::CriaObjeto<MestreFalso>);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_QVIN_Mestre, fabrica, CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  // The class table took its own reference at registration, so this one is given up; revoking the
  // cookie in TearDown drops the table's.
  fabrica->Release();
  registros_.push_back(cookie);
  // The Servidor outlives each test, so the calls and answers of the previous one are wiped here.
  ServidorFalso() = Servidor{};
  qv::ui::SetMessageBoxHandler([this](const std::string& texto, const std::string&, unsigned e) {
    caixas_.push_back({qv::text::Cp1252ToUtf8(texto), e});
    return qv::ui::IDOK;
  });
}

void DocumentoTest::TearDown() {
  // The handler holds a pointer to this fixture, so it must go before the fixture does.
  qv::ui::SetMessageBoxHandler({});
  for (DWORD cookie : registros_) (void)CoRevokeClassObject(cookie);
  RevogaServicosSuite();
}

// The document must have been built over ui_, where the choice is queued behind those still
// waiting.
void DocumentoTest::Abre(CIN68Doc& doc, const std::string& empresa, uint16_t usuario) {
  ui_.escolhas.emplace_back(empresa, usuario);
  doc.SelecionaEmpresa();
}

std::string DocumentoTest::Mensagens() const {
  std::string todas;
  for (const CaixaMensagem& c : caixas_) todas += c.texto + "\n--\n";
  return todas;
}

}  // namespace velin68::teste
