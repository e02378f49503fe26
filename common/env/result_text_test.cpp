/*
 * Pins the exact wording of DescreveResultado for chosen results, number prefix included, and
 * checks that the file codes have a text. The cases cover plain file codes, an unknown positive
 * number, named HRESULTs, both ends of the service range, some fixed codes, file codes carrying
 * the facility bits and an HRESULT without a name.
 */
#include "common/env/result_text.h"

#include <gtest/gtest.h>

#include "common/files/file_codes.h"
#include "platform/error/hresult.h"
#include "platform/text/cp1252.h"

namespace {

TEST(DescreveResultado, NamesFileCodesAndHResults) {
  const struct {
    int32_t resultado;
    const char* texto;  // UTF-8
  } casos[] = {
      {QVARQ_FILENOTFOUND, "16055 (0x00003EB7): arquivo não encontrado"},
      {QVARQ_SHARINGVIOLATION, "16110 (0x00003EEE): arquivo em uso por outro programa"},
      {12345, "12345 (0x00003039): resultado desconhecido"},
      {E_INVALIDARG, "-2147024809 (0x80070057): E_INVALIDARG, O parâmetro está incorreto."},
      {E_NOTIMPL, "-2147467263 (0x80004001): E_NOTIMPL, Não implementado."},
      {REGDB_E_CLASSNOTREG,
       "-2147221164 (0x80040154): REGDB_E_CLASSNOTREG, Classe não registrada."},
      {MakeHResult(0x8004023Du),
       "-2147220931 (0x8004023D): um serviço de dados do conjunto não pôde ser criado (veja o "
       "registro de eventos)"},
      {MakeHResult(0x80040268u),
       "-2147220888 (0x80040268): um serviço de dados do conjunto não pôde ser criado (veja o "
       "registro de eventos)"},
      {MakeHResult(0x80040301u),
       "-2147220735 (0x80040301): um lançamento ou saldo cita uma conta que o plano de contas "
       "não tem"},
      {MakeHResult(0x80040310u),
       "-2147220720 (0x80040310): uma quantidade ou um custo do estoque não cabe no seu campo: "
       "quantidade com mais de três casas decimais, ou valor negativo"},
      {MakeHResult(0x80040330u),
       "-2147220688 (0x80040330): geração interrompida pelo usuário no fim de um mês: os "
       "arquivos dos meses já gravados estão completos e os meses seguintes não foram gerados"},
      // A file error with the facility bits, as some modules pass it on, reads as
      // the file error itself.
      {static_cast<int32_t>(kFileCodeFacilityBits | QVARQ_ENDOFFILE),
       "16021 (0x00003E95): fim de arquivo: registro ou posição além do fim"},
      {QVARQ_DISKFULL, "16136 (0x00003F08): disco cheio"},
      {static_cast<int32_t>(kFileCodeFacilityBits | QVARQ_DISKFULL),
       "16136 (0x00003F08): disco cheio"},
      {MakeHResult(0x80041234u), "-2147216844 (0x80041234): Erro desconhecido 0x80041234"},
  };
  // The function answers in code page 1252 while the expected literals are UTF-8, so the result is
  // converted before comparing; accented texts would differ otherwise. A failing case prints its
  // number and the loop goes on.
  for (const auto& c : casos) {
    EXPECT_EQ(qv::text::Cp1252ToUtf8(DescreveResultado(c.resultado)), c.texto) << c.resultado;
  }
}

TEST(TextoCodigoArquivo, EveryCodeHasAMeaning) {
  // The list is written by hand: a code added to the table in result_text.cpp is checked here only
  // once it is added here too.
  for (int32_t codigo :
       {QVARQ_BADSEEK, QVARQ_ENDOFFILE, QVARQ_HARDIO, QVARQ_FILENOTFOUND, QVARQ_BADPATH,
        QVARQ_TOOMANYOPENFILES, QVARQ_ACCESSDENIED, QVARQ_READONLY, QVARQ_INVALIDFILE,
        QVARQ_DIRECTORYFULL, QVARQ_SHARINGVIOLATION, QVARQ_LOCKVIOLATION, QVARQ_DISKFULL,
        QVARQ_GENERIC, QVARQ_INVALIDREQUEST, QVARQ_REGISTRY}) {
    EXPECT_FALSE(TextoCodigoArquivo(codigo).empty()) << codigo;
  }
  // Zero is no file code, and the empty answer is what lets DescreveResultado tell a known number
  // from an unknown one.
  EXPECT_EQ(TextoCodigoArquivo(0), "");
}

}  // namespace
