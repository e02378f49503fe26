// The commands of the open company: generation, the generated-files list,
// the reports and the register windows.
#include <cstring>

#include "client/comandos.h"
#include "client/documento.h"
#include "client/rindel.h"
#include "client/visualizador.h"
#include "common/data/dates.h"
#include "common/data/meses_gerados.h"
#include "common/env/result_text.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"
#include "server/core/base_in_mestre.h"
#include "server/validacao/relatorio_validacao.h"
#include "server/validacao/rotas_validacao.h"
#include "server/validacao/validacao.h"
#include "suite/px_services.h"

namespace velin68 {
namespace {

constexpr char kUnidade[] = "IN68Doc";
constexpr char kTitulo[] = "Velora IN68";

// The files PX Patrimonial writes, in the order the list shows them.
constexpr const char* kArquivosPatrimonio[] = {"CPSAL68.DAT",   "CPSUSP68.DAT",  "CPBENS68.DAT",
                                               "TBPlanoPX.DAT", "TBCCustos.DAT", "TBTPMov.DAT",
                                               "TBSitua.DAT"};

// Expects UTF-8, the encoding of this file's literals. Text held in code page 1252, such as the
// company code or DescreveResultado's answer, has to be converted before it is joined to a
// message. With an OK button alone there is no answer to read, so the result is dropped.
void Mensagem(const std::string& utf8) {
  (void)qv::ui::MessageBox(qv::text::Utf8ToCp1252(utf8), kTitulo, qv::ui::MB_OK);
}

// What the operator is told of a generation stopped at their request,
// before the list of the files written.
std::string MensagemInterrompida(const char* descricao, const std::vector<std::string>& nomes,
                                 uint16_t inicial, uint16_t final_) {
  std::string texto =
      std::string("A geração dos arquivos de ") + descricao + " foi interrompida a seu pedido";
  // UltimoMesGerado works from the names of the files written and gives 0 when it finds no
  // finished month. For a period of 01/2025 to 12/2025 with files of January and February it gives
  // 02/2025, and the text then names the months 01/2025 to 02/2025.
  if (const uint16_t ultimo = UltimoMesGerado(nomes, inicial, final_); ultimo != 0) {
    texto += " no fim do mês " + FormataMes(ultimo, true) + ".\n\nOs arquivos ";
    // When the last finished month is also the first of the period, the singular wording avoids a
    // range such as "01/2025 a 01/2025".
    texto += ultimo == inicial
                 ? "do mês " + FormataMes(ultimo, true)
                 : "dos meses de " + FormataMes(inicial, true) + " a " + FormataMes(ultimo, true);
    texto += " estão completos e são listados a seguir; os meses seguintes não foram gerados.";
  } else {
    texto += ".\n\nOs arquivos gravados estão completos e são listados a seguir.";
  }
  return texto;
}

// Reads the length stored with the BSTR and does not free it. A null BSTR, as left by a call that
// failed or was skipped, has length 0 and becomes an empty string, so callers convert their
// results without testing them first.
std::string TextoBstr(BSTR texto) {
  return qv::text::Utf16ToCp1252(
      std::u16string_view(texto != nullptr ? texto : u"", SysStringLen(texto)));
}

}  // namespace

// The result tells whether the command belongs to the document, not whether it succeeded: a
// cancelled dialog or a reported failure still returns true.
bool CIN68Doc::Comando(int comando) {
  switch (comando) {
    case ID_ABRIR_EMPRESA:
      SelecionaEmpresa();
      return true;
    case ID_FECHAR_EMPRESA:
      FechaEmpresa();
      return true;
    case ID_ARQUIVOS_GERADOS:
      ArquivosGerados();
      return true;
    case ID_GERAR_CONTABILIDADE:
      // The number identifies this call site in the error box, on its "Local:" line, so it has to
      // stay distinct from those of the other commands.
      GeraModulo("CN", 239763, "Contabilidade");
      return true;
    case ID_GERAR_FINANCEIRO:
      GeraModulo("FN", 239811, "Financeiro");
      return true;
    case ID_GERAR_PX_FISCAL:
      GeraPXFiscal();
      return true;
    case ID_GERAR_PX_PATRIMONIAL:
      GeraPXPatrimonial();
      return true;
    case ID_VALIDAR_ARQUIVOS:
      ValidaArquivos();
      return true;
    case ID_CADASTRO_USUARIOS:
      Cadastro("usuários");
      return true;
    case ID_CADASTRO_EMPRESA:
      Cadastro("empresas e filiais");
      return true;
    default:
      break;
  }
  // Report commands have no case above; they are found in the table behind BuscaComandoRelatorio.
  // Relatorio dereferences that lookup without a test, so this check has to come first.
  if (BuscaComandoRelatorio(comando) != nullptr) {
    Relatorio(comando);
    return true;
  }
  return false;
}

// Asks for the period, has the server generate the module, then shows the directory and files it
// returned. Cancelling the period returns before the previous list is touched, while a failure or
// a stop still ends in the list.
void CIN68Doc::GeraModulo(const char* modulo, int32_t identificador, const char* descricao) {
  if (!ui_.PedePeriodo(*this)) return;
  CComBSTR bs_modulo(u"");
  CComBSTR bs_diretorio;
  CComBSTR bs_lista;
  HRESULT hr = bs_modulo.AssignCp1252(modulo);
  if (SUCCEEDED(hr)) {
    // The closing true runs the call where the operator can stop it. The other ChamaMestre calls
    // here leave it out, so they cannot end in QVIN_E_GERACAO_INTERROMPIDA at the operator's
    // request.
    hr = ChamaMestre(
        std::string("Gerando os arquivos de ") + descricao,
        [&](IQVIN_Mestre& m) {
          return m.GeraArquivos(bs_modulo, mes_inicial, mes_final, bs_diretorio.Receive(),
                                bs_lista.Receive(), 0);
        },
        true);
  }
  // Stored before the result is examined, because the message for a stopped run is worked out from
  // these names.
  diretorio = TextoBstr(bs_diretorio);
  arquivos = DivideLista(TextoBstr(bs_lista));
  // Tested ahead of the general case, which it would also match: a stop at the operator's request
  // gets a notice, not an error report.
  if (hr == QVIN_E_GERACAO_INTERROMPIDA) {
    Mensagem(MensagemInterrompida(descricao, arquivos.nomes, mes_inicial, mes_final));
  } else if (hr != S_OK) {
    // Compared with S_OK instead of using FAILED, since the server also returns file errors as
    // positive codes. 16055, for example, would pass SUCCEEDED.
    QVTrataErro2(hr, identificador, 0, {kUnidade, empresa});
  }
  ui_.MostraArquivosGerados(*this);
}

// Works in two stages: the fiscal service writes the files, then the server is asked for module
// "EF" to obtain the directory and the list with descriptions. A failure of the first stage ends
// the command without a list; one of the second is reported and the list still shown.
void CIN68Doc::GeraPXFiscal() {
  constexpr char kFalha[] = "PX Fiscal - Problema na geração dos arquivos da IN68\n\n";
  ComPtr<IQVPX_Fiscal> servico;
  const HRESULT criado = CoCreateInstance(CLSID_QVPX_Fiscal, nullptr, CLSCTX_ALL, IID_IQVPX_Fiscal,
                                          servico.ReceiveVoid());
  alignas(4) _REG_PXFISCALPS requisicao{};  // the service is handed its day field's address
  // Copies at most one byte less than the field holds. The record was zeroed above, so the last
  // byte stays 0 and a longer code is cut but still terminated.
  std::strncpy(requisicao.cEmpresa, empresa.c_str(), sizeof requisicao.cEmpresa - 1);
  requisicao.iUsuario = usuario;
  requisicao.lSessao = sessao;
  if (!ui_.PedePeriodo(*this)) return;
  // The service works in days, so the months are widened to their limits: 11/2026 to 12/2026
  // becomes 1 November to 31 December 2026.
  requisicao.iDiaInicial = DiaDoMes(1, mes_inicial);
  requisicao.iDiaFinal = UltimoDiaDoMes(mes_final);
  // A service that is missing or whose call fails has not written the
  // files, whatever the record says.
  HRESULT hr = criado;
  if (SUCCEEDED(hr)) {
    hr = ui_.Executa("Gerando os arquivos do PX Fiscal",
                     [&] { return servico->GeraArquivos(&requisicao, &requisicao.iDiaInicial); });
  }
  // Two separate failures: the call itself, and a call that returned normally but left an error in
  // the record.
  if (FAILED(hr) || requisicao.iResultado != kPXResultadoOk) {
    Mensagem(kFalha);
    return;
  }
  CComBSTR bs_modulo(u"EF");
  CComBSTR bs_diretorio;
  CComBSTR bs_lista;
  hr = ChamaMestre("Listando os arquivos do PX Fiscal", [&](IQVIN_Mestre& m) {
    return m.GeraArquivos(bs_modulo, mes_inicial, mes_final, bs_diretorio.Receive(),
                          bs_lista.Receive(), 0);
  });
  if (hr != S_OK) QVTrataErro2(hr, 243515, 0, {kUnidade, empresa});
  diretorio = TextoBstr(bs_diretorio);
  // This list alternates names and descriptions, unlike the accounting one, hence the different
  // splitter.
  arquivos = DivideListaComDescricoes(TextoBstr(bs_lista));
  ui_.MostraArquivosGerados(*this);
}

// Cancelling the period skips the generation but not the list. The service returns no names, so
// the fixed list stands in for them and the server supplies just the directory.
void CIN68Doc::GeraPXPatrimonial() {
  if (ui_.PedePeriodo(*this)) {
    ComPtr<IQVPX_Patrimonio> servico;
    HRESULT hr = CoCreateInstance(CLSID_QVPX_Patrimonio, nullptr, CLSCTX_ALL, IID_IQVPX_Patrimonio,
                                  servico.ReceiveVoid());
    CComBSTR bs_empresa;
    if (SUCCEEDED(hr)) hr = bs_empresa.AssignCp1252(empresa);
    if (SUCCEEDED(hr)) {
      hr = ui_.Executa("Gerando os arquivos do PX Patrimonial", [&] {
        return servico->GeraArquivos(bs_empresa, usuario, mes_inicial, mes_final);
      });
    }
    // The list below may then hold files of an earlier run: say so.
    if (FAILED(hr)) {
      Mensagem("PX Patrimonial - Problema na geração dos arquivos da IN68\n\n" +
               qv::text::Cp1252ToUtf8(DescreveResultado(hr)));
    }
  }
  // Replaces the whole structure, so descriptions left by an earlier fiscal list do not end up
  // beside these names.
  arquivos = {};
  for (const char* nome : kArquivosPatrimonio) arquivos.nomes.emplace_back(nome);
  CComBSTR bs_diretorio;
  const HRESULT hr = ChamaMestre("Lendo o diretório da empresa", [&](IQVIN_Mestre& m) {
    return m.PegaCaminho(bs_diretorio.Receive());
  });
  if (hr != S_OK) QVTrataErro2(hr, 0, 0, {kUnidade, empresa});
  diretorio = TextoBstr(bs_diretorio);
  ui_.MostraArquivosGerados(*this);
}

void CIN68Doc::ValidaArquivos() {
  if (!ui_.PedePeriodo(*this)) return;
  // The check reads the company directory itself, through a core object of
  // this process, and writes its report into the reports directory as the
  // server writes the others; it takes one module a run: the accounting.
  constexpr char kModulo[] = "CN";
  // Chosen before the run because the writer and the viewer must be given the same name.
  const std::string nome = NovoNomeRelatorio();
  const std::string nome_empresa_utf8 = qv::text::Cp1252ToUtf8(empresa);
  const HRESULT hr = ui_.Executa("Validando os arquivos da Contabilidade", [&]() -> HRESULT {
    // Declared in order of dependence: base is built on rotas and validacao on base, and
    // destruction runs in reverse.
    qv::validacao::CRotasValidacao rotas;
    CBaseINMestre base(rotas);
    (void)base.Inicializa(empresa, usuario, sessao, kVersaoIN68);
    qv::validacao::CValidacao validacao(base);
    validacao.TomaResumos(false);
    validacao.Executa(kModulo, mes_inicial, mes_final, 0);
    const std::string cabecalho = "Empresa " + nome_empresa_utf8 + ", módulo " + kModulo +
                                  ", versão " + std::to_string(kVersaoIN68) + ", período " +
                                  FormataMes(mes_inicial, true) + " a " +
                                  FormataMes(mes_final, true);
    return qv::validacao::GravaRelatorioValidacao(
        base, kModulo, mes_inicial, mes_final, 0, nome,
        qv::validacao::LinhasRelatorio(validacao, cabecalho), {});
  });
  // Stops here without starting the viewer, whereas Relatorio goes on to it after a failure.
  if (hr != S_OK) {
    QVTrataErro2(hr, 0, 0, {kUnidade, empresa});
    return;
  }
  const ComandoViewer viewer = MontaComandoViewer(
      DiretorioViewer(), nome, kVisualizar,
      NomeProprioRelatorio(nome_empresa_utf8, kModulo, kVersaoIN68, "validacao"));
  if (const int inicio = IniciaPrograma(viewer.programa, viewer.argumentos); inicio < kInicioOk) {
    Mensagem(MensagemInicio(inicio));
  }
}

// Asks for no period: the server looks for files already present. This is the one list that passes
// through RemoveRepetidos.
void CIN68Doc::ArquivosGerados() {
  CComBSTR bs_diretorio;
  CComBSTR bs_lista;
  const HRESULT hr = ChamaMestre("Procurando os arquivos gerados", [&](IQVIN_Mestre& m) {
    return m.BuscaNomeArquivos(bs_diretorio.Receive(), bs_lista.Receive());
  });
  if (hr != S_OK) QVTrataErro2(hr, 239771, 0, {kUnidade, empresa});
  diretorio = TextoBstr(bs_diretorio);
  arquivos = DivideLista(TextoBstr(bs_lista));
  RemoveRepetidos(arquivos);
  ui_.MostraArquivosGerados(*this);
}

// Requires a command that is in the report table; Comando has checked that before calling.
void CIN68Doc::Relatorio(int comando) {
  const ComandoRelatorio& r = *BuscaComandoRelatorio(comando);
  // Zero means cancelled, and nothing has been written by then. Another value is handed to the
  // viewer as its mode; kImprimir, for instance, reaches it as "-TI".
  const int escolha = ui_.PedeRelatorio(*this, r.titulo);
  if (escolha == 0) return;
  const std::string nome = NovoNomeRelatorio();
  CComBSTR bs_modulo(u"");
  CComBSTR bs_nome(u"");
  HRESULT hr = bs_modulo.AssignCp1252(r.modulo);
  if (SUCCEEDED(hr)) hr = bs_nome.AssignCp1252(nome);
  if (SUCCEEDED(hr)) {
    hr = ChamaMestre(std::string("Gravando o relatório: ") + r.titulo, [&](IQVIN_Mestre& m) {
      switch (r.metodo) {
        case MetodoRelatorio::kAcompanhamento:
          return m.GeraAcompanhamento(bs_modulo, mes_inicial, mes_final, bs_nome, 0);
        case MetodoRelatorio::kDump:
          return m.GeraDump(bs_modulo, mes_inicial, mes_final, bs_nome, 0);
        case MetodoRelatorio::kLeiaute:
          // Leaves the switch for the return below it, which gives the lambda a result on every
          // path.
          break;
      }
      return m.GeraLeiaute(bs_modulo, mes_inicial, mes_final, bs_nome, 0);
    });
  }
  // Reports and carries on, so the viewer is started with the report's name even after a failure.
  if (hr != S_OK) QVTrataErro2(hr, r.identificador, r.mensagem, {kUnidade, empresa});
  const char* tipo = r.metodo == MetodoRelatorio::kAcompanhamento ? "acompanhamento"
                     : r.metodo == MetodoRelatorio::kDump         ? "dump"
                                                                  : "leiaute";
  const ComandoViewer viewer = MontaComandoViewer(
      DiretorioViewer(), nome, escolha,
      NomeProprioRelatorio(qv::text::Cp1252ToUtf8(empresa), r.modulo, kVersaoIN68, tipo));
  if (const int inicio = IniciaPrograma(viewer.programa, viewer.argumentos); inicio < kInicioOk) {
    Mensagem(MensagemInicio(inicio));
  }
}

// Opens no window and changes nothing in the document; nome is a plural in UTF-8 that completes
// the sentence.
void CIN68Doc::Cadastro(const char* nome) {
  // The register windows belong to the suite's base product, which runs
  // them in its own programs; this installation has none.
  Mensagem(std::string("O cadastro de ") + nome +
           " é feito no Velora Base, que não está instalado nesta máquina.\n\n"
           "Nesta instalação a empresa, as filiais, os usuários e os seus direitos vêm da "
           "descrição JSON da empresa: corrija-a e importe-a de novo com \"in68 importar "
           "--substituir ARQUIVO.json\" (o formato está em docs/data-format.md).");
}

}  // namespace velin68
