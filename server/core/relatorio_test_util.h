// What the tests of the report writers share: a fake company service
// registered under its CLSID, a home with a company directory and a reports
// directory, generated files with chosen records and dates, and the golden
// comparison with a readable difference. Test code only; one thread.
#pragma once

#include <utime.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "suite/company_service.h"
#include "tests/support/golden.h"
#include "tests/support/temp_home.h"

namespace qv::testing {

namespace fs = std::filesystem;

// What the fake company service answers; shared by every object it makes.
struct DadosEmpresa {
  HRESULT falha_criacao = S_OK;  // the factory's answer, when a failure
  HRESULT resultado_abre = S_OK;
  HRESULT resultado_nome = S_OK;
  HRESULT resultado_registro = S_OK;
  std::string nome;  // code page 1252
  _REG_EMPRESAPS registro{};
  std::vector<std::string> chamadas;  // "Abre EMP 7 42", "LeNome 1 0", "LeRegistro 1 1", "Release"
  std::atomic<int> vivos = 0;
};

class EmpresaFalsa final : public IQVDF_Empresa {
 public:
  explicit EmpresaFalsa(DadosEmpresa& dados) : dados_(dados) { ++dados_.vivos; }
  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IQVDF_Empresa) {
      *objeto = static_cast<IQVDF_Empresa*>(this);
      AddRef();
      return S_OK;
    }
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG resta = --refs_;
    if (resta == 0) {
      dados_.chamadas.push_back("Release");
      delete this;
    }
    return resta;
  }
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    dados_.chamadas.push_back("Abre " + qv::com::BstrToCp1252(empresa) + " " +
                              std::to_string(usuario) + " " + std::to_string(sessao));
    return dados_.resultado_abre;
  }
  HRESULT LeRegistro(int32_t tipo, _REG_EMPRESAPS* registro, int32_t opcao) override {
    dados_.chamadas.push_back("LeRegistro " + std::to_string(tipo) + " " + std::to_string(opcao));
    if (dados_.resultado_registro != S_OK) return dados_.resultado_registro;
    *registro = dados_.registro;
    return S_OK;
  }
  HRESULT LeNome(int32_t tipo, BSTR* nome, int32_t opcao) override {
    dados_.chamadas.push_back("LeNome " + std::to_string(tipo) + " " + std::to_string(opcao));
    if (dados_.resultado_nome != S_OK) return dados_.resultado_nome;
    *nome = qv::com::Cp1252ToBstr(dados_.nome);
    return S_OK;
  }

 private:
  ~EmpresaFalsa() { --dados_.vivos; }
  DadosEmpresa& dados_;
  std::atomic<ULONG> refs_ = 0;
};

class FabricaEmpresa final : public IClassFactory {
 public:
  explicit FabricaEmpresa(DadosEmpresa& dados) : dados_(dados) {}
  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *objeto = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT CreateInstance(IUnknown* externo, const IID& iid, void** objeto) override {
    if (externo != nullptr) return CLASS_E_NOAGGREGATION;
    if (dados_.falha_criacao != S_OK) return dados_.falha_criacao;
    ComPtr<IQVDF_Empresa> empresa(new EmpresaFalsa(dados_));
    return empresa->QueryInterface(iid, objeto);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  DadosEmpresa& dados_;
  std::atomic<ULONG> refs_ = 0;
};

// Copies a code-page text into a record field, NUL-padded; a text as long as
// the field fills it without a terminator.
template <size_t N>
void Preenche(char (&campo)[N], std::string_view texto) {
  std::memset(campo, 0, N);
  std::memcpy(campo, texto.data(), std::min(N, texto.size()));
}

inline std::string LeTudo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record text the fixtures write and the golden files hold: the prefix,
// the record number in four digits, then letters A to Z over and over, to
// `largura` characters.
inline std::string Registro(std::string_view prefixo, int n, size_t largura) {
  char numero[16];
  std::snprintf(numero, sizeof numero, "%04d", n);
  std::string texto = std::string(prefixo) + numero;
  for (size_t i = texto.size(); i < largura; ++i) texto += static_cast<char>('A' + i % 26);
  texto.resize(largura);
  return texto;
}

// Sets a file's modification time to noon of a local date.
inline void DefineData(const std::string& caminho, int dia, int mes, int ano) {
  std::tm t{};
  t.tm_mday = dia;
  t.tm_mon = mes - 1;
  t.tm_year = ano - 1900;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  const time_t instante = std::mktime(&t);
  const utimbuf tempos{instante, instante};
  ASSERT_EQ(utime(caminho.c_str(), &tempos), 0) << caminho;
}

// Lines of a report text (CR LF ends), for messages.
inline std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find("\r\n", inicio);
    if (fim == std::string::npos) fim = texto.size();
    linhas.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
  return linhas;
}

// A code-page line as readable UTF-8, with control bytes as \xNN.
inline std::string Legivel(const std::string& linha) {
  std::string saida;
  for (unsigned char c : linha) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      saida += hex;
    } else {
      saida += qv::text::Cp1252ToUtf8(std::string(1, static_cast<char>(c)));
    }
  }
  return saida;
}

// Compares a report's bytes with testdata/relatorios/<golden>
// (tests/support/golden.h, which also rewrites it on request).
inline ::testing::AssertionResult IgualAoGolden(const std::string& caminho,
                                                const std::string& golden) {
  return qv::testing::IgualAoArquivoGolden(
      caminho, std::string(QV_TEST_DATA_DIR) + "/testdata/relatorios/" + golden, golden);
}

// A home with company EMP (directory empresa/, an InMestre.dat of zeros),
// the reports directory relatorios/ and the fake company service registered.
class RelatorioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = home_.dir() + "/empresa/";
    relatorios_ = home_.dir() + "/relatorios/";
    fs::create_directories(dir_);
    fs::create_directories(relatorios_);
    std::ofstream(dir_ + "InMestre.dat", std::ios::binary) << std::string(312, '\0');
    EscreveRegistro("\"Relatorios\"=\"" + relatorios_ + "\"\n");
    empresa_.nome = qv::text::Utf8ToCp1252("Comércio Exemplo Ltda");
    Preenche(empresa_.registro.cLocal, qv::text::Utf8ToCp1252("São Paulo"));
    Preenche(empresa_.registro.cCNPJ, "12.345.678/0001-95");
    Preenche(empresa_.registro.cInscricaoEstadual, "110.042.490.114");
    ASSERT_EQ(CoRegisterClassObject(CLSID_QVDF_Empresa, &fabrica_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  void TearDown() override {
    EXPECT_EQ(CoRevokeClassObject(cookie_), S_OK);
    EXPECT_EQ(empresa_.vivos, 0) << "a company service was not released";
  }

  // Rewrites the registry: company EMP and the given values of SOFTWARE\Corvena.
  void EscreveRegistro(const std::string& valores_corvena) {
    home_.Write("registry.reg",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena]\n" +
                    valores_corvena +
                    "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvena\\Empresas\\EMP]\n"
                    "\"IN\"=\"" +
                    dir_ + "\"\n");
  }

  // A generated file of `registros` lines of `largura` characters and CR LF.
  std::string Gerado(const std::string& nome, std::string_view prefixo, int registros,
                     size_t largura, const std::string& sobra = "") {
    std::string texto;
    for (int n = 1; n <= registros; ++n) texto += Registro(prefixo, n, largura) + "\r\n";
    return Arquivo(nome, texto + sobra);
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    std::ofstream(dir_ + nome, std::ios::binary) << bytes;
    return dir_ + nome;
  }

  // The files of the reports directory.
  std::vector<std::string> NoDiretorioRelatorios() const {
    std::vector<std::string> nomes;
    for (const auto& entrada : fs::directory_iterator(relatorios_)) {
      nomes.push_back(entrada.path().filename().string());
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  TempHome home_;
  std::string dir_;
  std::string relatorios_;
  DadosEmpresa empresa_;
  FabricaEmpresa fabrica_{empresa_};
  DWORD cookie_ = 0;
  CBaseINMestre base_{CRotasLavro::Padrao()};
};

}  // namespace qv::testing
