/*
 * Holds what the in68 commands share: session options, argument checks, the opening of a lavro
 * session and the wording of failures. Options fill a Sessao, whose company stays in UTF-8 for
 * messages and is converted to code page 1252 for the registry and the services. The failure
 * helpers print to standard error and return the exit status, so a caller can report and leave in
 * one statement. Month parsing and the company's period give commands their month numbers.
 */
#include "tools/in68/sessao.h"

#include <cstdio>
#include <iostream>

#include "common/data/dates.h"
#include "common/env/company_code.h"
#include "common/env/registry_paths.h"
#include "common/env/result_text.h"
#include "platform/com/class_table.h"
#include "platform/registry/registry.h"
#include "platform/text/cp1252.h"
#include "server/com/iqvin_mestre_ps.h"
#include "suite/accounting_services.h"
#include "suite/standin/copia_local.h"
#include "suite/standin/registro.h"
#include "suite/suite_ids.h"
#include "suite/suite_results.h"
#include "tools/in68/cli_pt.h"

namespace in68 {

// CLI11 keeps references to the fields of `sessao`, so it must outlive the parse. The defaults
// shown in the help are the values the fields hold at this call; set them beforehand.
void AdicionaOpcoesSessao(CLI::App& comando, Sessao& sessao, bool com_versao) {
  comando.add_option("-e,--empresa", sessao.empresa, "Código da empresa")->required();
  comando.add_option("-u,--usuario", sessao.usuario, "Número do usuário")
      ->check(Intervalo(0, 65535))
      ->capture_default_str();
  comando.add_option("-s,--sessao", sessao.sessao, "Número da sessão")->capture_default_str();
  if (com_versao) {
    comando
        .add_option("-v,--versao", sessao.versao,
                    "Versão da instrução normativa: 68, 86 ou 87 (a 86 com o CEI dos "
                    "participantes)")
        ->check(UmDe({68, 86, 87}))
        ->capture_default_str();
  }
}

// An empty string means accepted. The value is also rewritten in upper case, "cn" to "CN", which
// FaltaModulo's exact comparison relies on; CLI11 keeps that rewrite when the validator is
// attached with transform(), not with check().
CLI::Validator ValidaModulo() {
  return CLI::Validator(
      [](std::string& valor) -> std::string {
        const std::string maiusculo = qv::text::ToUpperCp1252(valor);
        for (const char* modulo : kModulos) {
          if (maiusculo == modulo) {
            valor = maiusculo;
            return "";
          }
        }
        return "\"" + valor + "\" não é um módulo; os módulos são CN, FN, ES, EF e PT";
      },
      "{CN, FN, ES, EF, PT}");
}

// Returns the message for a module the company lacks, and an empty string when it has the module
// or the code is not in the table. `nome` ends the sentence, which is why the ES entry can carry
// its reason.
std::string FaltaModulo(const std::string& empresa_utf8, const std::string& modulo,
                        const ModulosEmpresa& modulos) {
  const struct {
    const char* codigo;
    bool tem;
    const char* nome;
  } tabela[] = {
      {"CN", modulos.cn, "CN (contabilidade)"},
      {"FN", modulos.fn, "FN (financeiro)"},
      {"ES", modulos.es, "ES (estoque): não há produtos"},
      {"EF", modulos.ef, "EF (PX Fiscal)"},
      {"PT", modulos.pt, "PT (PX Patrimonial)"},
  };
  for (const auto& linha : tabela) {
    if (modulo == linha.codigo && !linha.tem) {
      return "a empresa " + empresa_utf8 + " não tem o módulo " + linha.nome;
    }
  }
  return {};
}

int ConfereModulo(const Sessao& sessao, const std::string& modulo) {
  ModulosEmpresa modulos;
  // When the modules cannot be read the command is not held back: only a definite absence stops it
  // here.
  if (FAILED(LeModulosEmpresa(qv::text::Utf8ToCp1252(sessao.empresa), modulos))) {
    return kSaidaOk;
  }
  if (const std::string falta = FaltaModulo(sessao.empresa, modulo, modulos); !falta.empty()) {
    std::cerr << "in68: " << falta << "\n";
    return kSaidaFalhaServidor;
  }
  return kSaidaOk;
}

// The suite's own texts take precedence; a null pointer from them hands the code to the general
// description.
std::string TextoResultado(int32_t resultado) {
  if (const char* suite = TextoResultadoSuite(resultado); suite != nullptr) return suite;
  return TextoTerminal(DescreveResultado(resultado));
}

int FalhaServidor(const std::string& o_que, int32_t resultado) {
  // A registry that could not be read, here or in the server, is named with
  // its file and line, which this process finds as the server did.
  if (resultado == QVDB_E_REGISTRO || FalhaAoLerRegistro(resultado)) {
    // With no problem found in the registry from this process, the general description below is
    // printed instead.
    if (const std::string problema = ProblemaDoRegistro(); !problema.empty()) {
      std::cerr << "in68: " << o_que << ": não foi possível ler o registro: " << problema << "\n";
      return kSaidaFalhaServidor;
    }
  }
  std::cerr << "in68: " << o_que << ": ";
  std::cerr << TextoTerminal(DescreveResultado(resultado)) << "\n";
  return kSaidaFalhaServidor;
}

int UsoInvalido(const std::string& texto) {
  std::cerr << "in68: " << texto << "\n";
  return kSaidaUsoInvalido;
}

std::string TextoErroSistema(const std::error_code& erro) {
  // Values are compared with std::errc only for these two categories, since the same number in
  // another one may mean something else. Codes without a translation keep the library's message.
  if (erro.category() == std::generic_category() || erro.category() == std::system_category()) {
    switch (static_cast<std::errc>(erro.value())) {
      case std::errc::no_such_file_or_directory:
        return "arquivo ou diretório inexistente";
      case std::errc::permission_denied:
      case std::errc::operation_not_permitted:
        return "permissão negada";
      case std::errc::no_space_on_device:
        return "disco cheio";
      case std::errc::read_only_file_system:
        return "sistema de arquivos somente leitura";
      case std::errc::is_a_directory:
        return "é um diretório";
      case std::errc::not_a_directory:
        return "um componente do caminho não é um diretório";
      case std::errc::file_exists:
        return "o arquivo já existe";
      case std::errc::filename_too_long:
        return "nome longo demais";
      case std::errc::io_error:
        return "erro de entrada e saída";
      default:
        break;
    }
  }
  return erro.message();
}

// A null BSTR gives an empty string, as SysStringLen is 0 for it. The length comes from the BSTR,
// not from a terminator, so embedded nulls are kept.
std::string TextoTerminal(BSTR texto) {
  return qv::text::Utf16ToUtf8(
      std::u16string_view(texto != nullptr ? texto : u"", SysStringLen(texto)));
}

std::string TextoTerminal(const std::string& cp1252) {
  return qv::text::Cp1252ToUtf8(cp1252);
}

// Goes from the cheapest check to the costliest: code format, local copy, registry, then server
// activation and Inicializa. A malformed code returns the bad-usage status, later failures the
// server-failure one. `mestre` may already be set when a late step fails, so callers must go by
// the status, not by the pointer.
int AbreMestre(const Sessao& sessao, ComPtr<IQVIN_Mestre>& mestre) {
  const std::string empresa = qv::text::Utf8ToCp1252(sessao.empresa);
  if (std::string motivo; !CodigoEmpresaValido(empresa, &motivo)) {
    return UsoInvalido(TextoTerminal(motivo));
  }
  // A company of the shared store this installation has not installed, or
  // holds an older copy of, is installed first; a failure is reported and
  // the call goes on with what is here.
  if (std::string instalada;
      FAILED(qv::suite::AtualizaCopiaDaEmpresa(empresa, true, &instalada)) || !instalada.empty()) {
    std::cerr << "in68: " << instalada << "\n";
  }
  if (const auto status = EmpresaNoRegistro(empresa); status != ERROR_SUCCESS) {
    if (FalhaAoLerRegistro(status)) return FalhaRegistro(ProblemaDoRegistro());
    return EmpresaNaoCadastrada(sessao.empresa);
  }
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // The server runs in another process, so the interface's proxy/stub must be registered before
  // activation asks for IID_IQVIN_Mestre.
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
  // Compared with zero rather than tested with FAILED: a positive result, which COM counts as
  // success, also means here that the session did not open.
  if (hr != 0) return FalhaServidor("o servidor não abriu a sessão da empresa (Inicializa)", hr);
  return kSaidaOk;
}

// Opens the company's key only to learn whether that works; the status is the answer and the key
// is dropped. AbreMestre passes a code that CodigoEmpresaValido has already accepted.
int32_t EmpresaNoRegistro(const std::string& empresa) {
  qv::registry::Key chave;
  return qv::registry::Key::Open(qv::registry::Root::LocalMachine,
                                 std::string(kChaveEmpresas) + "\\" + empresa, chave);
}

int FalhaRegistro(const std::string& problema) {
  std::cerr << "in68: não foi possível ler o registro: " << problema << "\n";
  return kSaidaFalhaServidor;
}

int EmpresaNaoCadastrada(const std::string& empresa_utf8) {
  std::cerr << "in68: empresa " << empresa_utf8 << " não cadastrada; veja in68 empresas\n";
  return kSaidaFalhaServidor;
}

HRESULT LePeriodoEmpresa(const Sessao& sessao, uint16_t& primeiro_mes, uint16_t& ultimo_mes) {
  // The service of the company's period, created as the desktop client
  // creates it before its period dialog.
  if (HRESULT hr = RegistraServicosSuite(); FAILED(hr)) return hr;
  ComPtr<IQVDF_PeriodoEmpresa> periodo;
  HRESULT hr = CoCreateInstance(CLSID_QVDF_PeriodoEmpresa, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IQVDF_PeriodoEmpresa, periodo.ReceiveVoid());
  if (FAILED(hr)) return hr;
  CComBSTR empresa;
  if (FAILED(empresa.AssignCp1252(qv::text::Utf8ToCp1252(sessao.empresa)))) return E_OUTOFMEMORY;
  uint16_t primeiro_dia = 0;
  uint16_t ultimo_dia = 0;
  // Each call runs only if the one before it succeeded, and the first failure is what the caller
  // gets. The output months are written after the whole chain, so they are untouched on failure.
  hr = periodo->Abre(empresa, static_cast<uint16_t>(sessao.usuario), sessao.sessao);
  if (SUCCEEDED(hr)) hr = periodo->Prepara();
  if (SUCCEEDED(hr)) hr = periodo->LeDataInicial(&primeiro_dia);
  if (SUCCEEDED(hr)) hr = periodo->LeDataFinal(&ultimo_dia);
  if (FAILED(hr)) return hr;
  // The service answers in days; only the month of each is kept, so a period starting mid-month
  // still counts from that month.
  primeiro_mes = MesDoDia(primeiro_dia);
  ultimo_mes = MesDoDia(ultimo_dia);
  return S_OK;
}

std::string TextoMes(uint16_t mes) {
  return FormataMes(mes, true);
}

// Accepts exactly two digits, a slash and four digits: "03/2015" gives month 3 and year 2015,
// while "3/2015" fails on its length. `mes` is written only on success, `erro` only on failure.
bool LeMes(const std::string& texto, const char* qual, uint16_t& mes, std::string& erro) {
  bool forma = texto.size() == 7 && texto[2] == '/';
  for (size_t i = 0; forma && i < texto.size(); ++i) {
    forma = i == 2 || (texto[i] >= '0' && texto[i] <= '9');
  }
  // std::stoi runs only once the shape is confirmed, so it meets nothing but digits and cannot
  // throw. "13/2015" has the right shape and is refused by the range test below.
  const unsigned m = forma ? static_cast<unsigned>(std::stoi(texto.substr(0, 2))) : 0;
  const unsigned a = forma ? static_cast<unsigned>(std::stoi(texto.substr(3))) : 0;
  if (!forma || m < 1 || m > 12) {
    erro = std::string("mês ") + qual + " inválido: \"" + texto + "\" (use MM/AAAA)";
    return false;
  }
  // The year is checked before MesParaNumero, so that function sees only years within the system's
  // calendar.
  if (a < kPrimeiroAnoValido || a > kUltimoAnoValido) {
    erro = std::string("mês ") + qual + " fora do calendário do sistema: \"" + texto +
           "\" (meses de " + TextoMes(MesParaNumero(1, kPrimeiroAnoValido)) + " a " +
           TextoMes(MesParaNumero(12, kUltimoAnoValido)) + ")";
    return false;
  }
  mes = MesParaNumero(static_cast<uint16_t>(m), static_cast<uint16_t>(a));
  return true;
}

std::string TextoPeriodoInvertido(const std::string& inicial, const std::string& final_) {
  return "o mês final " + final_ + " é anterior ao inicial " + inicial;
}

// For callers that need only a yes or no: the same rules as LeMes, with the reason discarded.
bool LeMesAno(const std::string& texto, uint16_t& mes) {
  std::string erro;
  return LeMes(texto, "", mes, erro);
}

}  // namespace in68
