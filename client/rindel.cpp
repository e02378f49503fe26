/*
 * Builds the texts of the client's error report and numbered messages, and shows them in message
 * boxes. QVTrataErro2 gets its text from TextoErro, which puts the report together line by line
 * and asks TextoMensagemSistema for an opening paragraph when a message number is given.
 * QVMensagem shows the result of that same lookup alone. Accented literals are UTF-8 here and are
 * converted to code page 1252 before they join the rest.
 */
#include "client/rindel.h"

#include <filesystem>

#include "common/env/messages.h"
#include "common/env/products.h"
#include "common/env/registry_paths.h"
#include "common/env/result_text.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace velin68 {
namespace {

constexpr char kTituloVelora[] = "Velora IN68";

// The client's own texts of the messages it shows, for an installation
// without the message files of the suite (UTF-8).
struct MensagemPropria {
  int32_t numero;
  const char* texto;
};
// Searched only for system "IN", after the message file gave nothing. A number absent from this
// table ends in the "Erro desconhecido" text.
constexpr MensagemPropria kMensagensIN[] = {
    {4, "Não foi possível carregar os direitos do usuário."},
    {1000, "O mês final é anterior ao mês inicial."},
    {1001, "O mês informado está fora do período da empresa."},
    {1201, "Não foi possível gerar o leiaute dos arquivos."},
};

// What the operator can do about a result that says it (UTF-8), or null.
const char* Conselho(HRESULT status) {
  // Null for other results makes TextoErro leave the advice line out altogether.
  switch (status) {
    case REGDB_E_CLASSNOTREG:
      return "O servidor lavro não está registrado nesta instalação: execute \"in68 registrar\".";
    case CO_E_SERVER_EXEC_FAILURE:
      return "O servidor lavro não pôde ser iniciado: veja se ele está instalado e execute "
             "\"in68 registrar\".";
    default:
      return nullptr;
  }
}

}  // namespace

std::string TextoErro(HRESULT status, int32_t identificador, int32_t mensagem,
                      const OrigemErro& origem, int linha) {
  using qv::text::Utf8ToCp1252;
  std::string texto;
  // Zero stands for no numbered message: the report then starts at the general sentence. Other
  // numbers are looked up in system "IN", whatever unit reports the error.
  if (mensagem != 0) texto = TextoMensagemSistema(mensagem, kSistemaIN) + "\n\n";
  texto += Utf8ToCp1252("Não foi possível concluir a operação.\n");
  texto += "Resultado: " + DescreveResultado(status) + "\n";
  if (const char* conselho = Conselho(status)) texto += Utf8ToCp1252(conselho) + "\n";
  texto += "Local: " + std::to_string(identificador) + " (" + origem.unidade + ", linha " +
           std::to_string(linha) + ")\n";
  // Joined without conversion, since the context already arrives in code page 1252.
  if (!origem.contexto.empty()) texto += "Contexto: " + origem.contexto + "\n";
  texto += Utf8ToCp1252("Versão: ") + QV_VERSAO;
  return texto;
}

// The default argument for the location is evaluated where the call is written, so the report
// carries the caller's line. A helper wrapped around this function would report its own line
// unless it passed the location on.
void QVTrataErro2(HRESULT status, int32_t identificador, int32_t mensagem, const OrigemErro& origem,
                  std::source_location local) {
  (void)qv::ui::MessageBox(
      TextoErro(status, identificador, mensagem, origem, static_cast<int>(local.line())),
      kTituloVelora, qv::ui::MB_OK | qv::ui::MB_ICONHAND);
}

std::string TextoMensagemSistema(int32_t numero, const char* sistema) {
  const int linha = ProdutoLinha(sistema);
  std::string diretorio;
  // TextoMensagem reports a file it cannot open; an installation that has no
  // message files at all gets the client's texts without that report.
  if (DiretorioRaiz(kValorMensagens, diretorio) == 0) {
    // With an error_code, a failing existence check counts as "no file" and does not throw.
    std::error_code erro;
    if (std::filesystem::exists(qv::text::Cp1252ToUtf8(ArquivoMensagens(linha)), erro)) {
      // An empty text does not end the search: it falls through to the client's own table.
      if (std::string texto = TextoMensagem(numero, linha); !texto.empty()) return texto;
    }
  }
  // Compares the characters; comparing the two pointers would miss an equal name held elsewhere.
  if (std::string_view(sistema) == kSistemaIN) {
    for (const MensagemPropria& m : kMensagensIN) {
      if (m.numero == numero) return qv::text::Utf8ToCp1252(m.texto);
    }
  }
  return qv::text::Utf8ToCp1252("Erro desconhecido encontrado. Código (") + std::to_string(numero) +
         ")";
}

void QVMensagem(int32_t numero, const char* sistema) {
  (void)qv::ui::MessageBox(TextoMensagemSistema(numero, sistema), kTituloVelora,
                           qv::ui::MB_OK | qv::ui::MB_ICONEXCLAMATION);
}

}  // namespace velin68
