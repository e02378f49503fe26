#include "server/com/linha_comando.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LinhaComando, WhatEachCommandLineAsksFor) {
  const struct {
    const char* linha;
    AcaoLavro acao;
  } casos[] = {
      {"/RegServer", AcaoLavro::Registrar},
      {"-RegServer", AcaoLavro::Registrar},
      {"/regserver", AcaoLavro::Registrar},
      {"-REGSERVER", AcaoLavro::Registrar},
      {"/UnregServer", AcaoLavro::Desregistrar},
      {"-unregserver", AcaoLavro::Desregistrar},
      {"--UnregServer", AcaoLavro::Desregistrar},  // the token after the second "-"
      {"-Embedding /RegServer", AcaoLavro::Registrar},
      {"x/RegServer", AcaoLavro::Registrar},  // a token starts after any "-" or "/"
      {"--help", AcaoLavro::Ajuda},
      {"-h", AcaoLavro::Ajuda},
      {"/?", AcaoLavro::Ajuda},
      {"-HELP", AcaoLavro::Ajuda},
      {"help", AcaoLavro::Ajuda},  // the word alone, as a person types it
      {"Help", AcaoLavro::Ajuda},
      {"help me", AcaoLavro::Servir},
      {"--version", AcaoLavro::Versao},
      {"--help me", AcaoLavro::Servir},  // the rest of the line must be the word
      {"-hx", AcaoLavro::Servir},
      {"", AcaoLavro::Servir},
      {"-Embedding", AcaoLavro::Servir},
      {"/RegServer agora", AcaoLavro::Servir},  // the rest of the line must be the word
      {"/RegServer -Embedding", AcaoLavro::Servir},
      {"/RegServer ", AcaoLavro::Servir},
      {"RegServer", AcaoLavro::Servir},  // no "-" or "/"
      {"/Reg", AcaoLavro::Servir},
      {"/Unreg Server", AcaoLavro::Servir},
      {"/", AcaoLavro::Servir},
  };
  for (const auto& c : casos) EXPECT_EQ(ExaminaLinhaComando(c.linha), c.acao) << c.linha;
}

TEST(LinhaComando, ArgumentsBecomeOneLineWithoutTheHome) {
  // The marker is no possible result of the calls, so it shows whether *home was written.
  std::string home = "<untouched>";
  EXPECT_EQ(LinhaComando({"lavro", "/RegServer"}, &home), "/RegServer");
  EXPECT_EQ(home, "<untouched>");
  // This directory has a "/RegServer" of its own: with the pair removed, no "/" of a path can
  // start a token.
  EXPECT_EQ(LinhaComando({"lavro", "--home", "/tmp/RegServer", "-Embedding"}, &home), "-Embedding");
  EXPECT_EQ(home, "/tmp/RegServer");
  EXPECT_EQ(LinhaComando({"lavro", "/RegServer", "--home", "/h"}, &home), "/RegServer");
  EXPECT_EQ(home, "/h");
  // A null home is allowed.
  EXPECT_EQ(LinhaComando({"lavro", "/RegServer", "agora"}, nullptr), "/RegServer agora");
  EXPECT_EQ(LinhaComando({"lavro"}, nullptr), "");
  EXPECT_EQ(LinhaComando({"lavro", "--home"}, nullptr), "--home");  // no directory follows
}

TEST(LinhaComando, ExitStatusOfAResult) {
  EXPECT_EQ(CodigoSaida(S_OK), 0);
  // E_ACCESSDENIED is 0x80070005, so the low byte is 5.
  EXPECT_EQ(CodigoSaida(E_ACCESSDENIED), 5);
  // The Win32 code is 1015, or 0x3F7; only 0xF7 fits in the status.
  EXPECT_EQ(CodigoSaida(HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT)), 0xF7);
  EXPECT_EQ(CodigoSaida(MakeHResult(0x80040100u)), 1);  // low byte 0: still a failure
  // S_FALSE is a success code, but its value is 1 and only S_OK exits with 0.
  EXPECT_EQ(CodigoSaida(S_FALSE), 1);
}

}  // namespace
