/*
 * Reduces a command line to one action, and a result to an exit status. LinhaComando comes first
 * and takes the home pair out, so that a directory such as /tmp/RegServer is not read as an
 * option; ExaminaLinhaComando then examines what is left. The functions share no state.
 */
#include "server/com/linha_comando.h"

#include "platform/text/cp1252.h"

AcaoLavro ExaminaLinhaComando(std::string_view linha) {
  // The word alone, as a person types it, asks for the help too: serving
  // a line that no activation ever gives would leave the person waiting.
  if (qv::text::EqualsNoCaseCp1252(linha, "help")) return AcaoLavro::Ajuda;
  size_t marca = linha.find_first_of("-/");
  while (marca != std::string_view::npos) {
    const std::string_view token = linha.substr(marca + 1);
    if (qv::text::EqualsNoCaseCp1252(token, "UnregServer")) return AcaoLavro::Desregistrar;
    if (qv::text::EqualsNoCaseCp1252(token, "RegServer")) return AcaoLavro::Registrar;
    if (qv::text::EqualsNoCaseCp1252(token, "h") || qv::text::EqualsNoCaseCp1252(token, "help") ||
        token == "?") {
      return AcaoLavro::Ajuda;
    }
    if (qv::text::EqualsNoCaseCp1252(token, "version")) return AcaoLavro::Versao;
    // Goes on just past this marker: "--help" is tried as "-help" first, then as "help".
    marca = linha.find_first_of("-/", marca + 1);
  }
  return AcaoLavro::Servir;
}

std::string LinhaComando(const std::vector<std::string>& argumentos, std::string* home) {
  std::string linha;
  for (size_t i = 1; i < argumentos.size(); ++i) {
    if (argumentos[i] == "--home" && i + 1 < argumentos.size()) {
      if (home != nullptr) *home = argumentos[i + 1];
      ++i;
      continue;
    }
    if (!linha.empty()) linha += ' ';
    linha += argumentos[i];
  }
  return linha;
}

int CodigoSaida(HRESULT hr) {
  if (hr == S_OK) return 0;
  // 0x80070005 gives 5; 0x80040100 has a low byte of 0 and gives 1.
  const int baixo = static_cast<int>(static_cast<uint32_t>(hr) & 0xFFu);
  return baixo != 0 ? baixo : 1;
}
