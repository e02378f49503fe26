// A small company for the tests of the stand-in services and the importer:
// a chart with a title account, two histories, opening balances and entries
// in January, February and March 2025. EmpresaTeste imports it into a fresh
// $CORVENA_HOME and registers the stand-in services.
//
// The chart lists the keys in the order 3, 1, 2, 4, 5, 6; January holds the
// entries 11 (2 Jan), 9 and 10 (15 Jan); February 12; March 13, of amount 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/class_table.h"
#include "platform/com/unknown.h"
#include "suite/standin/banco_compartilhado.h"
#include "suite/standin/esquema.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/registro.h"
#include "tests/support/banco_test_util.h"
#include "tests/support/temp_home.h"

namespace qv::suite::teste {

inline constexpr char kEmpresaPequena[] = R"json({
  "empresa": {
    "codigo": "Peq_1", "nome": "Comércio Pequeno Ltda", "local": "São Paulo",
    "cnpj": "12.345.678/0001-90", "inscricao_estadual": "111.222.333.444",
    "periodo": {"inicio": "2025-01-01", "fim": "2025-12-31"},
    "numera_lancamentos": true, "modulos": ["CN", "FN"]
  },
  "propriedades": {
    "iVersaoSistema": 3, "iQtdTerminais": 513, "cUsaVPN": "S",
    "cNomeResponsavel": "Ana Lúcia", "cCPFResponsavel": "123.456.789-01",
    "cEquipamento": "EQUIPAMENTO DE QUARENTA CARACTERES EXATO",
    "cEmailAnalista": "analista@exemplo.com.br"
  },
  "usuarios": [{"numero": 1, "nome": "Ana", "direitos": {"IN": [1, 2, 3, 4], "DF": [2, 3]}}],
  "contas": [
    {"chave": 3, "codigo": "1", "classificacao": "1", "nome": "ATIVO", "tipo": "T"},
    {"chave": 1, "codigo": "1101", "classificacao": "1.1.01", "nome": "CAIXA", "tipo": "A",
     "pai": 3},
    {"chave": 2, "codigo": "1102", "classificacao": "1.1.02", "nome": "BANCO AÇÃO", "tipo": "A",
     "pai": 3, "cnpj": "00.000.000/0001-91"},
    {"chave": 4, "codigo": "3101", "classificacao": "3.1.01", "nome": "VENDAS", "tipo": "A"},
    {"chave": 5, "codigo": "4101", "nome": "DESPESAS", "tipo": "S"},
    {"chave": 6, "codigo": "5101", "nome": "SEM MOVIMENTO", "tipo": "A"}
  ],
  "historicos": [{"codigo": 20, "texto": "*D P/ *C"}, {"codigo": 7, "texto": "VENDA NF *1"}],
  "saldos_iniciais": [{"conta": 1, "valor": "1000.50"}, {"conta": 2, "valor": "-200"}],
  "lancamentos": [
    {"chave": 10, "data": "2025-01-15", "debito": 1, "credito": 4, "valor": "150.1234",
     "historico": 7, "complemento": "NF 123\nCliente José"},
    {"chave": 11, "numero": 57, "data": "2025-01-02", "debito": 5, "valor": "20.00"},
    {"chave": 12, "data": "2025-02-01", "credito": 2, "valor": "5.5", "historico": 20},
    {"chave": 9, "data": "2025-01-15", "debito": 2, "credito": 1, "valor": "10"},
    {"chave": 13, "data": "2025-03-10", "debito": 6, "credito": 5, "valor": "0"}
  ]
})json";

inline constexpr char kCodigo[] = "Peq_1";

// The value of type T at `posicao` bytes into a record.
template <class T>
T Em(const void* registro, size_t posicao) {
  T valor;
  std::memcpy(&valor, static_cast<const char*>(registro) + posicao, sizeof valor);
  return valor;
}
// The NUL-terminated text at `posicao`, at most `largura` bytes.
inline std::string TextoEm(const void* registro, size_t posicao, size_t largura) {
  const char* inicio = static_cast<const char*>(registro) + posicao;
  return std::string(inicio, strnlen(inicio, largura));
}

// A new object of the service `clsid`, asked for `iid` (null on failure,
// which the test reports).
template <class I>
ComPtr<I> Cria(const CLSID& clsid, const IID& iid) {
  ComPtr<I> servico;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, iid, servico.ReceiveVoid()), S_OK);
  return servico;
}

// Opens the data of an imported company for a test to change by hand: its
// SQLite file, or its schema in the shared store the registry names (first
// in the search path). SQLITE_OK or the failure.
inline int AbreBancoImportado(CBanco& banco, const EmpresaImportada& importada) {
  std::string uri;
  if (!UriBancoCompartilhado(uri)) {
    return banco.Abre(importada.diretorio + kArquivoBanco, SQLITE_OPEN_READWRITE);
  }
  if (int rc = banco.AbrePostgres(uri); rc != SQLITE_OK) return rc;
  std::string esquema;
  if (FAILED(EsquemaDaEmpresa(banco, importada.codigo, esquema))) return SQLITE_ERROR;
  return banco.Executa(("SET search_path TO " + esquema + ", corvena").c_str());
}

// Imports a company into a fresh $CORVENA_HOME and registers the stand-in
// services: the small company above, or the description a fixture derived
// from this one gives.
class EmpresaTeste : public ::testing::Test {
 protected:
  virtual std::string Descricao() const { return kEmpresaPequena; }

  void SetUp() override {
    (void)qv::testing::UsaBancoDoTeste();
    std::string mensagem;
    ASSERT_EQ(ImportaEmpresaTexto(Descricao(), {}, mensagem, &importada_), S_OK) << mensagem;
    ASSERT_EQ(RegistraServicosSuite(), S_OK);
  }
  void TearDown() override { RevogaServicosSuite(); }

  // Opens the imported company's data for a test to change by hand
  // (AbreBancoImportado).
  int AbreBancoDaEmpresa(CBanco& banco) { return AbreBancoImportado(banco, importada_); }

  qv::testing::TempHome home_;
  EmpresaImportada importada_;
};

}  // namespace qv::suite::teste
