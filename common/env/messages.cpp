#include "common/env/messages.h"

#include <cstdlib>
#include <fstream>

#include "common/env/products.h"
#include "common/env/registry_paths.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace {

constexpr size_t kLinhaMaxima = 1023;
constexpr size_t kInicioTexto = 8;  // the text starts at the ninth character

// Undoes the file's escape: the two characters "\n" stand for a line break.
std::string TrocaQuebras(std::string texto) {
  for (size_t pos = texto.find("\\n"); pos != std::string::npos; pos = texto.find("\\n", pos + 1)) {
    texto.replace(pos, 2, "\n");
  }
  return texto;
}

}  // namespace

std::string ArquivoMensagens(int32_t linha_produto) {
  std::string diretorio;
  (void)DiretorioRaiz(kValorMensagens, diretorio);  // an unreadable value leaves it empty
  return diretorio + "QV" + ProdutoCodigo(linha_produto) + "Mens.txt";
}

std::string TextoMensagem(int32_t numero, int32_t linha_produto) {
  // 1. The file of the product row.
  const std::string caminho = ArquivoMensagens(linha_produto);

  // 2. Open it for reading; a missing file is itself reported.
  std::ifstream arquivo(qv::text::Cp1252ToUtf8(caminho), std::ios::binary);
  if (!arquivo) {
    static const std::string kFormato = qv::text::Utf8ToCp1252(
        "Não foi possível abrir o arquivo texto de Mensagens %s. Caso o caminho esteja correto, "
        "atualize o arquivo.");
    std::string texto = kFormato;
    texto.replace(texto.find("%s"), 2, caminho);
    qv::ui::MessageBox(texto, "Erro", qv::ui::MB_ICONEXCLAMATION);
    return "";
  }

  // 3. The first line whose leading number is the message number.
  std::string linha;
  while (std::getline(arquivo, linha)) {
    if (linha.size() > kLinhaMaxima) linha.resize(kLinhaMaxima);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (std::atoi(linha.c_str()) != numero) continue;
    // 4. The text from the ninth character, with its line breaks.
    return linha.size() > kInicioTexto ? TrocaQuebras(linha.substr(kInicioTexto)) : "";
  }
  return "";
}
