// The user-rights, session, PX Fiscal and PX Patrimonial stand-ins against
// the company of empresa_px_test_util.h: every record field the client reads at
// its offset, the files the PX services write byte by byte, and the
// failures a caller must be able to tell apart.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/dates.h"
#include "platform/com/class_table.h"
#include "suite/px_services.h"
#include "suite/session_services.h"
#include "suite/standin/empresa_px_test_util.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::teste {
namespace {

namespace fs = std::filesystem;

std::string Conteudo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

_REG_ABREDIREITOSPS Abertura(const char* empresa, uint16_t usuario, int32_t sessao) {
  _REG_ABREDIREITOSPS a;
  std::memset(&a, 0, sizeof a);
  std::strncpy(a.cEmpresa, empresa, sizeof a.cEmpresa - 1);
  a.iUsuario = usuario;
  a.lSessao = sessao;
  return a;
}

_REG_CHAVEDIREITOPS Chave(uint16_t usuario, const char* sistema) {
  _REG_CHAVEDIREITOPS c;
  std::memset(&c, 0, sizeof c);
  c.iUsuario = usuario;
  std::memcpy(c.cSistema, sistema, std::min<size_t>(std::strlen(sistema) + 1, 3));
  c.reservado = 0xCC;  // the client leaves it unset
  return c;
}

// --- user rights ---

class DireitosTest : public EmpresaPXTeste {
 protected:
  void SetUp() override {
    EmpresaPXTeste::SetUp();
    direitos_ = Cria<IQVDF_Direitos>(CLSID_QVDF_Direitos, IID_IQVDF_Direitos);
    ASSERT_EQ(direitos_->Abre(Abertura(kCodigo, 1, 0)), S_OK);
  }
  ComPtr<IQVDF_Direitos> direitos_;
};

TEST_F(DireitosTest, UserRecordCarriesNumberAndNameAtTheirOffsets) {
  _REG_USUARIOPS usuario;
  std::memset(&usuario, 0xAB, sizeof usuario);
  ASSERT_EQ(direitos_->LeUsuario(7, &usuario, 0), S_OK);
  EXPECT_EQ(Em<uint16_t>(&usuario, 0), 7);
  EXPECT_EQ(TextoEm(&usuario, 109, 60), "Bruno Consulta");
  EXPECT_EQ(Em<uint8_t>(&usuario, 2), 0);  // reserved bytes are zero, not left as they were
  EXPECT_EQ(Em<uint8_t>(&usuario, 255), 0);

  EXPECT_EQ(direitos_->LeUsuario(99, &usuario, 0), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(TextoEm(&usuario, 109, 60), "");  // no name of an earlier user stays behind
  EXPECT_EQ(direitos_->LeUsuario(1, nullptr, 0), E_POINTER);
}

TEST_F(DireitosTest, RightsQueryAnswersFromTheRightsTable) {
  struct Caso {
    uint16_t usuario;
    const char* sistema;
    int32_t direito;
    int32_t tem;
  };
  const Caso casos[] = {
      {1, "IN", 1, 1},
      {1, "IN", 4, 1},
      {1, "IN", 5, 0},
      {1, "DF", 2, 1},
      {1, "DF", 1, 0},
      {1, "DF", 1200, 1},
      {7, "IN", 2, 1},
      {7, "IN", 3, 0},
      {7, "DF", 2, 0},   // a system the user
                         // holds nothing of
      {8, "IN", 1, 0},   // a user without rights
      {99, "IN", 1, 0},  // a user the company does not know
      {1, "IN", 0, 0},
      {1, "IN", -1, 0},
      {1, "CN", 1, 0},
  };
  for (const Caso& c : casos) {
    int32_t tem = 55;
    EXPECT_EQ(direitos_->TemDireito(Chave(c.usuario, c.sistema), c.direito, &tem), S_OK)
        << c.usuario << " " << c.sistema << " " << c.direito;
    EXPECT_EQ(tem, c.tem) << c.usuario << " " << c.sistema << " " << c.direito;
  }
}

TEST_F(DireitosTest, MalformedSystemKeysAreRefused) {
  const char* sistemas[] = {"in", "I", "", "I1"};
  for (const char* sistema : sistemas) {
    int32_t tem = 55;
    EXPECT_EQ(direitos_->TemDireito(Chave(1, sistema), 1, &tem), E_INVALIDARG) << sistema;
    EXPECT_EQ(tem, 0) << sistema;
    EXPECT_EQ(direitos_->CarregaDireitos(Chave(1, sistema), nullptr), E_INVALIDARG) << sistema;
  }
  _REG_CHAVEDIREITOPS sem_nul = Chave(1, "IN");
  sem_nul.cSistema[2] = 'X';  // three letters: no NUL after the two
  int32_t tem = 55;
  EXPECT_EQ(direitos_->TemDireito(sem_nul, 1, &tem), E_INVALIDARG);
  EXPECT_EQ(direitos_->TemDireito(Chave(1, "IN"), 1, nullptr), E_POINTER);
}

TEST_F(DireitosTest, LoadingMapsTheRightsOfOneSystem) {
  _REG_DIREITOSPS trabalho;
  std::memset(&trabalho, 0xAB, sizeof trabalho);
  ASSERT_EQ(direitos_->CarregaDireitos(Chave(1, "DF"), &trabalho), S_OK);
  EXPECT_EQ(Em<uint16_t>(&trabalho, 0), 1);
  EXPECT_EQ(TextoEm(&trabalho, 2, 3), "DF");
  EXPECT_EQ(Em<uint8_t>(&trabalho, 5), 0);
  EXPECT_EQ(Em<uint8_t>(&trabalho, 6), 0x06);    // rights 2 and 3
  EXPECT_EQ(Em<uint8_t>(&trabalho, 155), 0x80);  // right 1200, the last the map holds
  for (size_t i = 7; i < 155; ++i) EXPECT_EQ(Em<uint8_t>(&trabalho, i), 0) << i;

  EXPECT_EQ(direitos_->CarregaDireitos(Chave(8, "IN"), &trabalho), S_OK);
  EXPECT_EQ(Em<uint8_t>(&trabalho, 6), 0);
  EXPECT_EQ(direitos_->CarregaDireitos(Chave(99, "IN"), &trabalho), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(direitos_->CarregaDireitos(Chave(1, "IN"), nullptr), S_OK);
}

TEST_F(EmpresaPXTeste, RightsServiceRefusesCallsBeforeItIsOpenAndUnknownCompanies) {
  auto direitos = Cria<IQVDF_Direitos>(CLSID_QVDF_Direitos, IID_IQVDF_Direitos);
  _REG_USUARIOPS usuario;
  int32_t tem = 55;
  EXPECT_EQ(direitos->LeUsuario(1, &usuario, 0), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(direitos->TemDireito(Chave(1, "IN"), 1, &tem), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(tem, 0);
  EXPECT_EQ(direitos->CarregaDireitos(Chave(1, "IN"), nullptr), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(direitos->Abre(Abertura("OUTRA", 1, 0)), QVDB_E_EMPRESA);
  EXPECT_EQ(direitos->Abre(Abertura("..\\Peq_1", 1, 0)), QVDB_E_EMPRESA);
  _REG_ABREDIREITOSPS cheio;
  std::memset(&cheio, 'P', sizeof cheio);  // a code without its NUL stops at the field's end
  EXPECT_EQ(direitos->Abre(cheio), QVDB_E_EMPRESA);
  EXPECT_EQ(direitos->LeUsuario(1, &usuario, 0), QVDB_E_NAO_ABERTO);
}

// --- sessions ---

TEST_F(EmpresaPXTeste, SessionsAreNumberedOnceAndEndOnce) {
  CComBSTR empresa(u"Peq_1");
  auto sessoes = Cria<IQVDF_Sessao>(CLSID_QVDF_Sessao, IID_IQVDF_Sessao);
  int32_t sessao = 55;
  EXPECT_EQ(sessoes->AbreSessao(1, &sessao), QVDB_E_NAO_ABERTO);
  EXPECT_EQ(sessao, 0);
  ASSERT_EQ(sessoes->Abre(empresa), S_OK);

  int32_t primeira = 0, segunda = 0;
  ASSERT_EQ(sessoes->AbreSessao(1, &primeira), S_OK);
  ASSERT_EQ(sessoes->AbreSessao(7, &segunda), S_OK);
  EXPECT_EQ(primeira, 1);
  EXPECT_EQ(segunda, 2);
  EXPECT_EQ(sessoes->EncerraSessao(primeira), S_OK);
  EXPECT_EQ(sessoes->EncerraSessao(primeira), S_FALSE);
  EXPECT_EQ(sessoes->EncerraSessao(99), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(sessoes->EncerraSessao(0), QVDB_E_NAO_ENCONTRADO);
  sessao = 55;
  EXPECT_EQ(sessoes->AbreSessao(99, &sessao), QVDB_E_NAO_ENCONTRADO);
  EXPECT_EQ(sessao, 0);
  EXPECT_EQ(sessoes->AbreSessao(1, nullptr), E_POINTER);

  // A read service holds its snapshot meanwhile; the sessions are kept in
  // the database, so a new service object never hands out a number again,
  // not even the last one after it ended.
  auto direitos = Cria<IQVDF_Direitos>(CLSID_QVDF_Direitos, IID_IQVDF_Direitos);
  ASSERT_EQ(direitos->Abre(Abertura(kCodigo, 1, segunda)), S_OK);
  ASSERT_EQ(sessoes->EncerraSessao(segunda), S_OK);
  sessoes = Cria<IQVDF_Sessao>(CLSID_QVDF_Sessao, IID_IQVDF_Sessao);
  ASSERT_EQ(sessoes->Abre(empresa), S_OK);
  ASSERT_EQ(sessoes->AbreSessao(1, &sessao), S_OK);
  EXPECT_EQ(sessao, 3);
  EXPECT_EQ(sessoes->EncerraSessao(segunda), S_FALSE);
  _REG_USUARIOPS usuario;
  EXPECT_EQ(direitos->LeUsuario(1, &usuario, 0), S_OK);
}

// Clients open sessions at the same moment, each through its own service:
// none is refused because another one is writing, and no number is handed
// out twice.
TEST_F(EmpresaPXTeste, SessionsOpenedAtOnceByManyClientsAllSucceed) {
  constexpr int kClientes = 8, kPorCliente = 50;
  std::vector<std::vector<int32_t>> numeros(kClientes);
  std::vector<int> falhas(kClientes, 0);
  std::vector<std::thread> clientes;
  for (int i = 0; i < kClientes; ++i) {
    clientes.emplace_back([&, i] {
      ComPtr<IQVDF_Sessao> sessoes;
      CComBSTR empresa(u"Peq_1");
      if (FAILED(CoCreateInstance(CLSID_QVDF_Sessao, nullptr, CLSCTX_SERVER, IID_IQVDF_Sessao,
                                  sessoes.ReceiveVoid())) ||
          FAILED(sessoes->Abre(empresa))) {
        ++falhas[i];
        return;
      }
      for (int n = 0; n < kPorCliente; ++n) {
        int32_t sessao = 0;
        if (sessoes->AbreSessao(1, &sessao) == S_OK) {
          numeros[i].push_back(sessao);
        } else {
          ++falhas[i];
        }
      }
    });
  }
  for (std::thread& t : clientes) t.join();
  std::vector<int32_t> todos;
  for (int i = 0; i < kClientes; ++i) {
    EXPECT_EQ(falhas[i], 0) << "cliente " << i;
    todos.insert(todos.end(), numeros[i].begin(), numeros[i].end());
  }
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(std::adjacent_find(todos.begin(), todos.end()), todos.end());
  EXPECT_EQ(todos.size(), static_cast<size_t>(kClientes * kPorCliente));
}

TEST_F(EmpresaPXTeste, SessionServiceRefusesUnknownCompanies) {
  auto sessoes = Cria<IQVDF_Sessao>(CLSID_QVDF_Sessao, IID_IQVDF_Sessao);
  EXPECT_EQ(sessoes->Abre(CComBSTR(u"OUTRA")), QVDB_E_EMPRESA);
  EXPECT_EQ(sessoes->EncerraSessao(1), QVDB_E_NAO_ABERTO);
}

// --- PX Fiscal ---

_REG_PXFISCALPS Requisicao(const char* empresa, uint16_t de, uint16_t ate) {
  _REG_PXFISCALPS r;
  std::memset(&r, 0xEE, sizeof r);  // the reserved bytes and the result as the client leaves them
  std::memset(r.cEmpresa, 0, sizeof r.cEmpresa);
  std::strncpy(r.cEmpresa, empresa, sizeof r.cEmpresa - 1);
  r.iDiaInicial = de;
  r.iDiaFinal = ate;
  r.iUsuario = 1;
  r.lSessao = 1;
  return r;
}

// The 96-byte record `i` of a fiscal.dat: name and description.
std::pair<std::string, std::string> RegistroFiscal(const std::string& indice, size_t i) {
  const char* r = indice.data() + i * 96;
  return {TextoEm(r, 0, 32), TextoEm(r, 32, 64)};
}

class PXFiscalTest : public EmpresaPXTeste {
 protected:
  void SetUp() override {
    EmpresaPXTeste::SetUp();
    fiscal_ = Cria<IQVPX_Fiscal>(CLSID_QVPX_Fiscal, IID_IQVPX_Fiscal);
  }
  HRESULT Gera(_REG_PXFISCALPS& r) { return fiscal_->GeraArquivos(&r, &r.iDiaInicial); }
  ComPtr<IQVPX_Fiscal> fiscal_;
  const uint16_t janeiro_ = MesParaNumero(1, 2025);
  const uint16_t fevereiro_ = MesParaNumero(2, 2025);
};

TEST_F(PXFiscalTest, WritesTheFilesOfThePeriodAndTheirIndex) {
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Em<uint16_t>(&r, 10), kPXResultadoOk);
  EXPECT_EQ(Em<uint8_t>(&r, 0), 0xEE);  // the caller's reserved bytes are not touched
  EXPECT_EQ(Em<uint8_t>(&r, 9), 0xEE);

  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0102A\r\nS0131B\r\n");
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFT009.TXT"), "5102 VENDA\r\n1102 COMPR\r\n");
  EXPECT_TRUE(fs::exists(diretorio_in_ + "EFENT.TXT"));  // listed, with no line in January
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFENT.TXT"), "");

  const std::string indice = Conteudo(diretorio_in_ + "fiscal.dat");
  ASSERT_EQ(indice.size(), 3u * 96);
  // "saída" in code page 1252: one byte for the accented letter.
  EXPECT_EQ(RegistroFiscal(indice, 0),
            std::make_pair(std::string("EFSAI.TXT"), std::string("Notas fiscais de sa\xED"
                                                                 "da")));
  EXPECT_EQ(RegistroFiscal(indice, 1),
            std::make_pair(std::string("EFT009.TXT"), std::string("Tabela de CFOP")));
  EXPECT_EQ(RegistroFiscal(indice, 2), std::make_pair(std::string("EFENT.TXT"), std::string()));
  EXPECT_EQ(indice.find_first_not_of('\0', 9), 32u);  // the name's field is NUL-padded

  // Another period rewrites every file and the index for that period.
  r = Requisicao(kCodigo, DiaDoMes(1, fevereiro_), UltimoDiaDoMes(MesParaNumero(3, 2025)));
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0201C\r\n");
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFENT.TXT"), "E0310\r\n");
  EXPECT_EQ(Conteudo(diretorio_in_ + "fiscal.dat").size(), 3u * 96);
  // Nothing but the files and the index: no temporary file stays behind.
  size_t n = 0;
  for (const auto& entrada : fs::directory_iterator(diretorio_in_)) {
    EXPECT_NE(entrada.path().filename().string()[0], '.') << entrada.path();
    ++n;
  }
  EXPECT_EQ(n, 6u);  // InMestre.dat, InMestreCpl.dat, the three files and fiscal.dat
}

TEST_F(PXFiscalTest, PeriodBoundsAreInclusive) {
  const uint16_t dia2 = DiaParaNumero(2, 1, 2025), dia31 = DiaParaNumero(31, 1, 2025);
  _REG_PXFISCALPS r = Requisicao(kCodigo, dia2, dia2);
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0102A\r\n");
  r = Requisicao(kCodigo, dia2 + 1, dia31 - 1);
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "");
  r = Requisicao(kCodigo, dia31, dia31);
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0131B\r\n");
}

TEST_F(PXFiscalTest, FailuresAreSetInTheRequestResult) {
  const uint16_t de = DiaDoMes(1, janeiro_), ate = UltimoDiaDoMes(janeiro_);
  struct Caso {
    const char* caso;
    _REG_PXFISCALPS requisicao;
    HRESULT hr;
    uint16_t resultado;
  };
  const Caso casos[] = {
      {"last day before the first", Requisicao(kCodigo, ate, de), E_INVALIDARG, kPXFalhaPeriodo},
      {"no period", Requisicao(kCodigo, 0, 0), E_INVALIDARG, kPXFalhaPeriodo},
      {"unknown company", Requisicao("OUTRA", de, ate), QVDB_E_EMPRESA, kPXFalhaEmpresa},
      {"code that names a subkey", Requisicao("Peq_1\\IN", de, ate), QVDB_E_EMPRESA,
       kPXFalhaEmpresa},
  };
  for (const Caso& c : casos) {
    _REG_PXFISCALPS r = c.requisicao;
    EXPECT_EQ(Gera(r), c.hr) << c.caso;
    EXPECT_EQ(r.iResultado, c.resultado) << c.caso;
  }
  EXPECT_FALSE(fs::exists(diretorio_in_ + "fiscal.dat"));
  EXPECT_EQ(fiscal_->GeraArquivos(nullptr, nullptr), E_POINTER);
}

TEST_F(PXFiscalTest, MissingDirectoryIsAWriteFailure) {
  fs::remove_all(diretorio_in_);
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  EXPECT_EQ(Gera(r), QVPX_E_GRAVACAO);
  EXPECT_EQ(r.iResultado, kPXFalhaGravacao);
}

// A database edited by hand may hold a name the importer refuses: nothing at
// all is written then, neither inside nor outside the company directory.
TEST_F(PXFiscalTest, NameThatWouldLeaveTheDirectoryWritesNothing) {
  {
    CBanco banco;
    ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
    ASSERT_EQ(banco.Executa("UPDATE arquivos_px SET nome = 'EF/../../EFX.TXT' "
                            "WHERE nome = 'EFT009.TXT'"),
              SQLITE_OK);
  }
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  EXPECT_EQ(Gera(r), QVDB_E_BANCO);
  EXPECT_EQ(r.iResultado, kPXFalhaBanco);
  EXPECT_FALSE(fs::exists(diretorio_in_ + "EFSAI.TXT"));
  EXPECT_FALSE(fs::exists(diretorio_in_ + "fiscal.dat"));
  EXPECT_FALSE(fs::exists(importada_.diretorio + "../EFX.TXT"));
}

// A link in the company directory under a file's name is replaced by the
// file, never written through.
TEST_F(PXFiscalTest, LinkUnderAFileNameIsReplacedNotFollowed) {
  const std::string fora = home_.Write("fora.txt", "intacto");
  fs::create_symlink(fora, diretorio_in_ + "EFSAI.TXT");
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(fora), "intacto");
  EXPECT_FALSE(fs::is_symlink(diretorio_in_ + "EFSAI.TXT"));
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0102A\r\nS0131B\r\n");
}

// A file of many 64 KiB pieces is written whole, each line once and in its
// order, across the pieces' edges.
TEST_F(PXFiscalTest, AFileOfManyPiecesIsWrittenWhole) {
  {
    CBanco banco;
    ASSERT_EQ(AbreBancoDaEmpresa(banco), SQLITE_OK);
    ASSERT_EQ(banco.Executa("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 9002) INSERT INTO linhas_px (arquivo, ordem, texto) "
                            "SELECT (SELECT id FROM arquivos_px WHERE nome = 'EFT009.TXT'), i, "
                            "'LINHA ' || i || ' DA TABELA DE CFOP, OPERAÇÃO' FROM n"),
              SQLITE_OK)
        << banco.Erro();
  }
  std::string esperado = "5102 VENDA\r\n1102 COMPR\r\n";
  for (int i = 3; i <= 9002; ++i) {
    esperado += "LINHA " + std::to_string(i) + " DA TABELA DE CFOP, OPERA\xC7\xC3O\r\n";
  }
  ASSERT_GT(esperado.size(), 5u * 64 * 1024);
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  ASSERT_EQ(Gera(r), S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFT009.TXT"), esperado);
  EXPECT_EQ(Conteudo(diretorio_in_ + "EFSAI.TXT"), "S0102A\r\nS0131B\r\n");
}

// A file that cannot take its name (a directory holds it) fails the run as a
// write failure; the files after it are not written and no temporary file
// stays behind.
TEST_F(PXFiscalTest, AFileThatCannotTakeItsNameLeavesNoTemporaryFile) {
  fs::create_directory(diretorio_in_ + "EFT009.TXT");
  _REG_PXFISCALPS r = Requisicao(kCodigo, DiaDoMes(1, janeiro_), UltimoDiaDoMes(janeiro_));
  EXPECT_EQ(Gera(r), QVPX_E_GRAVACAO);
  EXPECT_EQ(r.iResultado, kPXFalhaGravacao);
  EXPECT_TRUE(fs::is_directory(diretorio_in_ + "EFT009.TXT"));
  EXPECT_FALSE(fs::exists(diretorio_in_ + "EFENT.TXT"));
  EXPECT_FALSE(fs::exists(diretorio_in_ + "fiscal.dat"));
  for (const auto& entrada : fs::directory_iterator(diretorio_in_)) {
    EXPECT_NE(entrada.path().filename().string()[0], '.') << entrada.path();
  }
}

// --- PX Patrimonial ---

TEST_F(EmpresaPXTeste, PatrimonialWritesTheFilesOfTheMonths) {
  auto patrimonio = Cria<IQVPX_Patrimonio>(CLSID_QVPX_Patrimonio, IID_IQVPX_Patrimonio);
  CComBSTR empresa(u"Peq_1");
  ASSERT_EQ(patrimonio->GeraArquivos(empresa, 1, MesParaNumero(1, 2025), MesParaNumero(2, 2025)),
            S_OK);
  // Both ends of the range hold whole months: 20 January and 28 February.
  EXPECT_EQ(Conteudo(diretorio_in_ + "CPBENS68.DAT"), "B01\r\nB02\r\n");
  EXPECT_EQ(Conteudo(diretorio_in_ + "TBPlanoPX.DAT"), "1.2.01 M\xF3veis\r\n");
  EXPECT_TRUE(fs::exists(diretorio_in_ + "CPSUSP68.DAT"));
  EXPECT_EQ(Conteudo(diretorio_in_ + "CPSUSP68.DAT"), "");
  EXPECT_FALSE(fs::exists(diretorio_in_ + "fiscal.dat"));  // no index of its own
  EXPECT_FALSE(fs::exists(diretorio_in_ + "EFSAI.TXT"));

  ASSERT_EQ(patrimonio->GeraArquivos(empresa, 1, MesParaNumero(3, 2025), MesParaNumero(3, 2025)),
            S_OK);
  EXPECT_EQ(Conteudo(diretorio_in_ + "CPBENS68.DAT"), "B03\r\n");

  const uint16_t marco = MesParaNumero(3, 2025);
  EXPECT_EQ(patrimonio->GeraArquivos(empresa, 1, marco, marco - 1), E_INVALIDARG);
  EXPECT_EQ(patrimonio->GeraArquivos(empresa, 1, 0, marco), E_INVALIDARG);
  EXPECT_EQ(patrimonio->GeraArquivos(CComBSTR(u"OUTRA"), 1, marco, marco), QVDB_E_EMPRESA);
  EXPECT_EQ(Conteudo(diretorio_in_ + "CPBENS68.DAT"), "B03\r\n");
}

}  // namespace
}  // namespace qv::suite::teste
