// Tamblo, the suite's data-connection classes: each wraps one register
// service of the suite (chart_services.h) for one generator run. A connection
// is constructed, initialised with the session values, used and destroyed;
// it creates its service (CLSCTX_SERVER) and opens it on CriaServidor, or on
// the first Le.
//
//   CConexaoPlano plano;
//   plano.Inicializa(empresa, usuario, sessao, 'C', '0', '0');
//   if (plano.GetInterface() == nullptr) plano.CriaServidor();
//   _RegContaPS conta{};
//   HRESULT hr = plano.Le(chave, &conta);
//
// Results are 32-bit statuses: S_OK, or the failure of the service's
// creation or of the call, handed through unchanged. GetInterface hands out
// the connection's own pointer (no reference is added; do not Release it),
// valid until the connection is initialised again or destroyed; null until
// the service was created and opened. Texts are code page 1252. One thread at
// a time per object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/unknown.h"
#include "suite/chart_services.h"

// The session values every connection opens its service with.
struct SessaoConexao {
  std::string empresa;  // company code, code page 1252
  uint16_t usuario = 0;
  int32_t sessao = 0;
};

// The accounting chart (IQVDF_Plano).
class CConexaoPlano {
 public:
  // Stores the session values and the chart selector ('C': the accounting
  // chart); the two flags are kept for the service and change nothing here.
  // A service already created is let go. Always S_OK.
  HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao, char plano,
                     char flag1, char flag2);
  IQVDF_Plano* GetInterface() const { return servidor_.get(); }
  // Creates and opens the service (S_OK at once when it exists).
  HRESULT CriaServidor();
  // Reads account `chave` into the 208-byte record.
  HRESULT Le(uint32_t chave, _RegContaPS* conta);

 private:
  SessaoConexao sessao_;
  char plano_ = kPlanoContabil;
  char flags_[2] = {'0', '0'};
  ComPtr<IQVDF_Plano> servidor_;  // non-null iff created and opened
};

// The standard histories (IQVCN_Historico).
class CConexaoHistorico {
 public:
  HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao);
  IQVCN_Historico* GetInterface() const { return servidor_.get(); }
  HRESULT CriaServidor();
  // Reads the history `codigo` into the 92-byte record.
  HRESULT Le(int32_t codigo, _REG_HISTORICOPS* historico);

 private:
  SessaoConexao sessao_;
  ComPtr<IQVCN_Historico> servidor_;  // non-null iff created and opened
};

// The CFRT register of participants (IQVDF_CFRT).
class CConexaoCFRT {
 public:
  HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao);
  IQVDF_CFRT* GetInterface() const { return servidor_.get(); }
  HRESULT CriaServidor();

 private:
  SessaoConexao sessao_;
  ComPtr<IQVDF_CFRT> servidor_;  // non-null iff created and opened
};

// The document-type register (IQVDF_Documento), base of CConexaoTipoDocumento.
class CConexaoDFSTDC {
 public:
  virtual ~CConexaoDFSTDC() = default;
  HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao);
  IQVDF_Documento* GetInterface() const { return servidor_.get(); }
  HRESULT CriaServidor();
  // Reads the document type `codigo` into the 278-byte record.
  HRESULT Le(int32_t codigo, _REG_DOCUMENTOPS* documento);

 private:
  SessaoConexao sessao_;
  ComPtr<IQVDF_Documento> servidor_;  // non-null iff created and opened
};

// The company's document types.
class CConexaoTipoDocumento : public CConexaoDFSTDC {};
