// CINPXEscritaFiscal: the list of small fiscal.dat fixtures (good records,
// the remainder, names that must not be listed, descriptions that fill their
// field), the record-length probe, and the layout against golden files with
// the IN86 variant flag on and off and both item lengths.
#include "server/generators/taxbook/in_px_escrita_fiscal.h"

#include <string>
#include <vector>

#include "common/data/dates.h"
#include "platform/eventlog/eventlog.h"
#include "server/generators/leiaute_test_util.h"

namespace qv::leiaute::teste {
namespace {

// One fiscal.dat record: the name and the description placed as given, the
// rest of the 96 bytes zero.
std::string Registro(std::string_view nome, std::string_view descricao) {
  std::string registro(96, '\0');
  // As many bytes are replaced as are put in, so the description stays at offset 32. A name of 32
  // bytes leaves no NUL in its field, which one case below relies on.
  registro.replace(0, nome.size(), nome);
  registro.replace(32, descricao.size(), descricao);
  // Cuts a description longer than its 64 bytes, which would have made the record grow.
  return registro.substr(0, 96);
}

class EscritaFiscalTeste : public LeiauteTeste {
 protected:
  // Runs GeraArquivos on a new object and returns its list, checking the directory on the way. The
  // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  std::string Lista() {
    CComBSTR diretorio, lista;
    CINPXEscritaFiscal escrita(base_);
    EXPECT_EQ(escrita.GeraArquivos("EF", 0, 0, diretorio.Receive(), lista.Receive(), 0), S_OK);
    EXPECT_EQ(diretorio.ToCp1252(), base_.Diretorio());
    return lista.ToCp1252();
  }
};

struct CasoLista {
  const char* caso;
  // A std::string is needed because the records contain NUL bytes, at which a plain C string would
  // end.
  std::string indice;  // the bytes of fiscal.dat
  std::string lista;
};

TEST_F(EscritaFiscalTeste, ListsTheNamesAndDescriptionsOfFiscalDat) {
  // The literal is split after \xED because a hex escape takes in every hex digit that follows,
  // and the "d" and "a" of the word are hex digits.
  const std::string dois = Registro("EFSAI.TXT",
                                    "Notas de sa\xED"
                                    "da") +
                           Registro("EFSITENS.TXT",
                                    "Itens das notas de sa\xED"
                                    "da");
  // This record follows each one that must be left out, so those cases also show that reading goes
  // on after a refused name.
  const std::string bom = Registro("EFENT.TXT", "Entradas");
  const CasoLista casos[] = {
      {"two records", dois,
       "EFSAI.TXT\rNotas de sa\xED"
       "da\rEFSITENS.TXT\rItens das notas de sa\xED"
       "da\r"},
      {"200 bytes: the last 8 are ignored", dois + std::string("EFX.TXT\0", 8),
       "EFSAI.TXT\rNotas de sa\xED"
       "da\rEFSITENS.TXT\rItens das notas de sa\xED"
       "da\r"},
      {"95 bytes: no record", bom.substr(0, 95), ""},
      {"empty", "", ""},
      {"a name that climbs out of the directory", Registro("../EFSAI.TXT", "x") + bom,
       "EFENT.TXT\rEntradas\r"},
      {"a name with a directory", Registro("sub/EFSAI.TXT", "x") + bom, "EFENT.TXT\rEntradas\r"},
      {"a name with a backslash", Registro("..\\EFSAI.TXT", "x") + bom, "EFENT.TXT\rEntradas\r"},
      {"a name that begins with a dot", Registro(".EFSAI.TXT", "x") + bom, "EFENT.TXT\rEntradas\r"},
      {"a name that fills its 32 bytes", Registro(std::string(32, 'E'), "x") + bom,
       "EFENT.TXT\rEntradas\r"},
      {"an empty name", Registro("", "sem nome") + bom, "EFENT.TXT\rEntradas\r"},
      {"a name with a CR", Registro("EF\rSAI.TXT", "x") + bom, "EFENT.TXT\rEntradas\r"},
      {"a description that fills its 64 bytes", Registro("EFSAI.TXT", std::string(64, 'd')) + bom,
       "EFSAI.TXT\r" + std::string(64, 'd') + "\rEFENT.TXT\rEntradas\r"},
      {"line breaks in a description",
       Registro("EFSAI.TXT",
                "Notas\r\nde sa\xED"
                "da"),
       "EFSAI.TXT\rNotas  de sa\xED"
       "da\r"},
  };
  for (const CasoLista& c : casos) {
    // Opening the file for output truncates it, so nothing of the previous case's index remains.
    Grava("fiscal.dat", c.indice);
    EXPECT_EQ(Lista(), c.lista) << c.caso;
  }
}

TEST_F(EscritaFiscalTeste, ARecordLeftOutIsNamedInTheEventLog) {
  // The name has no ".." and does not begin with a dot, so the separator alone must be enough to
  // refuse it.
  Grava("fiscal.dat", Registro("etc/segredo", "x"));
  EXPECT_EQ(Lista(), "");
  std::vector<qv::eventlog::Entry> entradas;
  ASSERT_EQ(qv::eventlog::ReadAll(entradas), 0);
  // This stops the test before back() is called on an empty vector, which is undefined.
  ASSERT_FALSE(entradas.empty());
  const std::string texto = qv::text::Cp1252ToUtf8(entradas.back().strings.at(0));
  EXPECT_NE(texto.find("o registro 1 de " + qv::text::Cp1252ToUtf8(base_.Diretorio()) +
                       "fiscal.dat ficou fora da lista"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("separador de diret"), std::string::npos) << texto;
}

TEST_F(EscritaFiscalTeste, AMissingOrUnreadableIndexListsNothing) {
  Apaga("fiscal.dat");
  EXPECT_EQ(Lista(), "");
  // A directory in the index's place stands for one that exists but cannot be read as a file.
  std::filesystem::create_directory(base_.Diretorio() + "fiscal.dat");
  EXPECT_EQ(Lista(), "");
  // Through the routing the list is also the module's file list.
  Apaga("fiscal.dat");
  Grava("fiscal.dat", Registro("EFSAI.TXT",
                               "Sa\xED"
                               "das"));
  ASSERT_EQ(base_.MontaListaArquivos("EF", MesParaNumero(1, 2025), MesParaNumero(1, 2025), 0), 1);
  EXPECT_EQ(base_.ArquivosGerados(), std::vector<std::string>{"EFSAI.TXT"});
  // The core object holds the description in upper case, accented letter included: \xED becomes
  // \xCD. The literal is split here as well, since "D" and "A" are hex digits.
  EXPECT_EQ(base_.Descricoes(), std::vector<std::string>{"SA\xCD"
                                                         "DAS"});
}

// A name fiscal.dat lists twice (in any case) is one file: listed once with
// the first record's description, the others named in the event log; the
// receipt's description of each name comes from the list, as fiscal.dat
// spells it.
TEST_F(EscritaFiscalTeste, ANameListedTwiceIsListedOnceWithAWarning) {
  Grava("fiscal.dat", Registro("EFSAI.TXT", "Primeira") + Registro("EFENT.TXT", "Entradas") +
                          Registro("efsai.txt", "Segunda") + Registro("EFSAI.TXT", "Terceira"));
  EXPECT_EQ(Lista(), "EFSAI.TXT\rPrimeira\rEFENT.TXT\rEntradas\r");
  std::vector<qv::eventlog::Entry> entradas;
  ASSERT_EQ(qv::eventlog::ReadAll(entradas), 0);
  size_t avisos = 0;
  for (const auto& entrada : entradas) {
    const std::string texto = qv::text::Cp1252ToUtf8(entrada.strings.at(0));
    if (texto.find("já está na lista pelo registro 1") != std::string::npos) ++avisos;
  }
  EXPECT_EQ(avisos, 2u);
  ASSERT_EQ(base_.MontaListaArquivos("EF", MesParaNumero(1, 2025), MesParaNumero(1, 2025), 0), 1);
  EXPECT_EQ(base_.ArquivosGerados(), (std::vector<std::string>{"EFSAI.TXT", "EFENT.TXT"}));
  EXPECT_EQ(base_.DescricaoEscritaFiscal("efsai.txt"), "Primeira");
  EXPECT_EQ(base_.DescricaoEscritaFiscal("EFENT.TXT"), "Entradas");
  EXPECT_EQ(base_.DescricaoEscritaFiscal("EFNADA.TXT"), "");
}

// A long index is read in one pass: every one of 20,000 names is listed in
// order with its own description. One whose list would not fit a reply of
// the server is refused saying so, in the result and in the event log, and
// so are the reports over it.
TEST_F(EscritaFiscalTeste, ALongIndexIsListedWholeAndOneTooLongIsRefused) {
  const auto indice = [](size_t registros) {
    std::string texto;
    texto.reserve(registros * 96);
    for (size_t i = 0; i < registros; ++i) {
      const std::string numero = std::to_string(i);
      texto += Registro("EF" + numero + ".TXT", "Arquivo " + numero + std::string(50, '.'));
    }
    return texto;
  };
  Grava("fiscal.dat", indice(20000));
  ASSERT_EQ(base_.MontaListaArquivos("EF", MesParaNumero(1, 2025), MesParaNumero(1, 2025), 0), 1);
  ASSERT_EQ(base_.ArquivosGerados().size(), 20000u);
  size_t errados = 0;
  for (size_t i = 0; i < 20000; i += 7) {
    const std::string numero = std::to_string(i);
    if (base_.ArquivosGerados()[i] != "EF" + numero + ".TXT") ++errados;
    if (base_.DescricaoEscritaFiscal("EF" + numero + ".TXT") !=
        "Arquivo " + numero + std::string(50, '.')) {
      ++errados;
    }
  }
  EXPECT_EQ(errados, 0u);

  // Each record lists about 70 characters: 130,000 records pass the reply.
  Grava("fiscal.dat", indice(130000));
  CComBSTR diretorio, lista;
  CINPXEscritaFiscal escrita(base_);
  EXPECT_EQ(escrita.GeraArquivos("EF", 0, 0, diretorio.Receive(), lista.Receive(), 0),
            QVEF_E_INDICE_GRANDE);
  std::vector<qv::eventlog::Entry> entradas;
  ASSERT_EQ(qv::eventlog::ReadAll(entradas), 0);
  ASSERT_FALSE(entradas.empty());
  const std::string texto = qv::text::Cp1252ToUtf8(entradas.back().strings.at(0));
  EXPECT_NE(texto.find("fiscal.dat lista mais arquivos do que cabem numa resposta"),
            std::string::npos)
      << texto;
  EXPECT_EQ(base_.MontaListaArquivos("EF", MesParaNumero(1, 2025), MesParaNumero(1, 2025), 0),
            QVEF_E_INDICE_GRANDE);
  EXPECT_TRUE(base_.ArquivosGerados().empty());
}

// The expected flag is 1 when the length leaves a remainder: 2990 leaves 10 when divided by 298,
// and 312 leaves 1 when divided by 311. An empty file leaves none and gives 0, like a missing one.
// Index 2 gives 0 although 3120 is not a multiple of either base length.
TEST_F(EscritaFiscalTeste, RecordLengthProbeOfTheItemFiles) {
  const struct {
    const char* arquivo;
    int32_t item;
    int64_t tamanho;  // -1: no file
    int32_t flag;
  } casos[] = {
      {"EFSITENS.TXT", CINPXEscritaFiscal::kItensSaidas, -1, 0},
      {"EFSITENS.TXT", CINPXEscritaFiscal::kItensSaidas, 0, 0},
      {"EFSITENS.TXT", CINPXEscritaFiscal::kItensSaidas, 2980, 0},  // ten 298-byte lines
      {"EFSITENS.TXT", CINPXEscritaFiscal::kItensSaidas, 2990, 1},  // ten 299-byte lines
      // 298 lines of 299 bytes: a multiple of 298, so the probe misses it.
      {"EFSITENS.TXT", CINPXEscritaFiscal::kItensSaidas, 298 * 299, 0},
      {"EFEITENS.TXT", CINPXEscritaFiscal::kItensEntradas, 3110, 0},
      {"EFEITENS.TXT", CINPXEscritaFiscal::kItensEntradas, 3120, 1},  // ten 312-byte lines
      {"EFEITENS.TXT", CINPXEscritaFiscal::kItensEntradas, 311, 0},
      {"EFEITENS.TXT", CINPXEscritaFiscal::kItensEntradas, 312, 1},
      {"EFEITENS.TXT", CINPXEscritaFiscal::kItensEntradas, 311 * 312, 0},  // missed
      {"EFEITENS.TXT", 2, 3120, 0},                                        // no such item file
  };
  for (const auto& c : casos) {
    // Each row starts without its file, so a length of -1 really tests a missing one.
    Apaga(c.arquivo);
    // Only the length matters to the probe, so the content is filler without line ends.
    if (c.tamanho >= 0) Grava(c.arquivo, std::string(static_cast<size_t>(c.tamanho), 'x'));
    CINPXEscritaFiscal escrita(base_);
    EXPECT_EQ(escrita.TamanhoRegistroAlterado(c.item), c.flag)
        << c.arquivo << " of " << c.tamanho << " bytes";
  }
}

// The rows change the session's version and the two file lengths independently: 2990 marks only
// EFSITENS.TXT as longer and 3120 only EFEITENS.TXT, so a mix-up of the two probes would show in
// the golden files.
TEST_F(EscritaFiscalTeste, LayoutFollowsTheVariantFlagAndTheItemLengths) {
  const struct {
    const char* golden;
    uint16_t versao;
    int64_t saidas;    // length of EFSITENS.TXT, -1: no file
    int64_t entradas;  // length of EFEITENS.TXT
  } casos[] = {
      {"leiaute_ef68.rel", 68, -1, -1},                // no flag, three-character CFOPs
      {"leiaute_ef87_saidas4.rel", 87, 2990, 3110},    // flag, EFSITENS with four
      {"leiaute_ef86_entradas4.rel", 86, 2980, 3120},  // no flag, EFEITENS with four
  };
  // The index names only EFSAI.TXT; the item files are put in place by each row, for their
  // lengths.
  Grava("fiscal.dat", Registro("EFSAI.TXT",
                               "Notas de sa\xED"
                               "da"));
  for (const auto& c : casos) {
    // The session is bound first because Apaga and Grava take their paths from the core object's
    // directory.
    Sessao(c.versao);
    // Both files go before each row, so one left by an earlier row cannot decide this row's
    // layout.
    Apaga("EFSITENS.TXT");
    Apaga("EFEITENS.TXT");
    if (c.saidas >= 0) Grava("EFSITENS.TXT", std::string(static_cast<size_t>(c.saidas), 'x'));
    if (c.entradas >= 0) Grava("EFEITENS.TXT", std::string(static_cast<size_t>(c.entradas), 'x'));
    CINPXEscritaFiscal escrita(base_);
    // The golden file's name also serves as the report's name. ASSERT ends the test on a failure,
    // since there would be no finished report to compare.
    ASSERT_EQ(escrita.GeraLeiaute("EF", MesParaNumero(1, 2025), MesParaNumero(12, 2025), c.golden),
              S_OK);
    EXPECT_TRUE(IgualAoGolden(relatorios_ + c.golden, std::string("leiaute/") + c.golden));
  }
}

}  // namespace
}  // namespace qv::leiaute::teste
