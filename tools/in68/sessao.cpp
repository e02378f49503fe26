/*
 * Holds what the commands share: the session options, opening the server for a company, reading
 * months, and reporting errors. The functions that report print to standard error and return the
 * exit status, so a caller can print and leave in one statement. Text is kept in UTF-8 towards the
 * user and converted to code page 1252 or UTF-16 on its way to the server.
 */
#include "tools/in68/sessao.h"

#include <cstdio>
#include <iostream>

#include "common/data/dates.h"
#include "common/env/codigo_empresa.h"
#include "common/env/result_text.h"
#include "platform/com/class_table.h"
#include "platform/text/cp1252.h"
#include "server/com/iqvin_mestre_ps.h"

namespace in68 {

// CLI11 keeps references to the fields of `sessao`, so the object must outlive the parsing.
// Without `com_versao` the version stays at its default.
void AdicionaOpcoesSessao(CLI::App& comando, Sessao& sessao, bool com_versao) {
  comando.add_option("-e,--empresa", sessao.empresa, "Código da empresa")->required();
  comando.add_option("-u,--usuario", sessao.usuario, "Número do usuário")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  comando.add_option("-s,--sessao", sessao.sessao, "Número da sessão")->capture_default_str();
  if (com_versao) {
    comando.add_option("-v,--versao", sessao.versao, "Versão da instrução normativa: 68, 86 ou 87")
        ->check(CLI::IsMember({68, 86, 87}))
        ->capture_default_str();
  }
}

int FalhaServidor(const std::string& o_que, int32_t resultado) {
  std::cerr << "in68: " << o_que << ": " << TextoTerminal(DescreveResultado(resultado)) << "\n";
  return kSaidaFalhaServidor;
}

int UsoInvalido(const std::string& texto) {
  std::cerr << "in68: " << texto << "\n";
  return kSaidaUsoInvalido;
}

std::string TextoTerminal(BSTR texto) {
  return qv::text::Utf16ToUtf8(
      std::u16string_view(texto != nullptr ? texto : u"", SysStringLen(texto)));
}

std::string TextoTerminal(const std::string& cp1252) {
  return qv::text::Cp1252ToUtf8(cp1252);
}

int AbreMestre(const Sessao& sessao, ComPtr<IQVIN_Mestre>& mestre) {
  const std::string empresa = qv::text::Utf8ToCp1252(sessao.empresa);
  // Checked before any COM call, so a bad company code is reported as bad usage even where lavro
  // is not registered.
  if (std::string motivo; !CodigoEmpresaValido(empresa, &motivo)) {
    return UsoInvalido(TextoTerminal(motivo));
  }
  // Runs on every call, also for the second version in `arquivos`; SUCCEEDED accepts the S_FALSE
  // that COM gives when it is already initialized.
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // The proxy and stub are registered before activation because the server is another process and
  // calls to it have to be marshalled.
  if (SUCCEEDED(hr)) hr = qv::lavro::RegistraProxyStubMestre();
  if (SUCCEEDED(hr)) {
    hr = CoCreateInstance(CLSID_QVIN_Mestre, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVIN_Mestre,
                          mestre.ReceiveVoid());
  }
  if (FAILED(hr)) {
    return FalhaServidor("não foi possível ativar o servidor lavro (use \"in68 registrar\")", hr);
  }
  CComBSTR bs_empresa;
  if (FAILED(bs_empresa.AssignCp1252(empresa))) return FalhaServidor("memória", E_OUTOFMEMORY);
  hr = mestre->Inicializa(bs_empresa, static_cast<uint16_t>(sessao.usuario), sessao.sessao,
                          static_cast<uint16_t>(sessao.versao));
  // Stricter than FAILED: anything but 0 means the object is not ready for use.
  if (hr != 0) return FalhaServidor("Inicializa", hr);
  return kSaidaOk;
}

bool LeMesAno(const std::string& texto, uint16_t& mes) {
  unsigned m = 0;
  unsigned a = 0;
  char resto = 0;
  // %c catches text left over: "1/20155" has 7 characters but leaves a "5", so sscanf returns 3
  // and it is refused. "01/2015" is used up entirely and returns 2.
  if (texto.size() != 7 || std::sscanf(texto.c_str(), "%2u/%4u%c", &m, &a, &resto) != 2) {
    return false;
  }
  if (m < 1 || m > 12 || a < kPrimeiroAnoValido || a > kUltimoAnoValido) return false;
  // `mes` is written only when the whole text is valid; on false it keeps its value.
  mes = MesParaNumero(static_cast<uint16_t>(m), static_cast<uint16_t>(a));
  return true;
}

std::string FaixaDeMeses() {
  return "01/" + std::to_string(kPrimeiroAnoValido) + " a 12/" + std::to_string(kUltimoAnoValido);
}

std::string TextoPeriodoInvertido(const std::string& inicial, const std::string& final_) {
  return "o mês final " + final_ + " é anterior ao inicial " + inicial;
}

}  // namespace in68
