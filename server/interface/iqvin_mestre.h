// IQVIN_Mestre: the interface of the fiscal-file server's one class,
// QVIN_Mestre, and the two records it exchanges. Clients (in68, velin68) and
// the server (lavro) both include it; between processes the calls travel
// through the proxy and stub of server/com/iqvin_mestre_ps.h.
//
// Results: 0 success; a positive file error code (common/files/file_codes.h);
// a negative HRESULT handed through from a service. A positive result is a
// failure, not a success code.
//
// Strings: the caller allocates and frees the BSTRs it passes; the BSTRs an
// out-parameter receives are allocated by the server and freed by the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_QVIN_Mestre =
    qv::com::MakeGuid("{62587BF0-B251-11D3-B032-00A0C982882D}");
inline constexpr IID IID_IQVIN_Mestre = qv::com::MakeGuid("{62587BEF-B251-11D3-B032-00A0C982882D}");
inline constexpr GUID LIBID_LAVROLib = qv::com::MakeGuid("{62587BDD-B251-11D3-B032-00A0C982882D}");
inline constexpr GUID APPID_LAVRO = qv::com::MakeGuid("{62587BDE-B251-11D3-B032-00A0C982882D}");

// The responsible-party properties as Le hands them out. Natural alignment:
// the 16-bit fields come first, so the only padding is one byte at the end.
struct _REG_IN_MESTREPS {
  uint16_t iVersaoSistema;
  uint16_t iSessaoUso;
  uint16_t iCodigoCliente;
  uint16_t iQtdTerminais;
  uint8_t cUsaVPN;
  char cNomeResponsavel[42];
  char cCPFResponsavel[22];
  char cTelefoneResponsavel[22];
  char cFaxResponsavel[22];
  char cNomeAnalista[42];
  char cTelefoneAnalista[22];
  char cFaxAnalista[22];
  char cEquipamento[42];
  char cSistemaOperacional[22];
  char cEmailResponsavel[50];
  char cEmailAnalista[50];
  char cMeioFisico[20];
};

static_assert(sizeof(_REG_IN_MESTREPS) == 388);
static_assert(offsetof(_REG_IN_MESTREPS, cUsaVPN) == 8);
static_assert(offsetof(_REG_IN_MESTREPS, cNomeResponsavel) == 9);
static_assert(offsetof(_REG_IN_MESTREPS, cCPFResponsavel) == 51);
static_assert(offsetof(_REG_IN_MESTREPS, cTelefoneResponsavel) == 73);
static_assert(offsetof(_REG_IN_MESTREPS, cFaxResponsavel) == 95);
static_assert(offsetof(_REG_IN_MESTREPS, cNomeAnalista) == 117);
static_assert(offsetof(_REG_IN_MESTREPS, cTelefoneAnalista) == 159);
static_assert(offsetof(_REG_IN_MESTREPS, cFaxAnalista) == 181);
static_assert(offsetof(_REG_IN_MESTREPS, cEquipamento) == 203);
static_assert(offsetof(_REG_IN_MESTREPS, cSistemaOperacional) == 245);
static_assert(offsetof(_REG_IN_MESTREPS, cEmailResponsavel) == 267);
static_assert(offsetof(_REG_IN_MESTREPS, cEmailAnalista) == 317);
static_assert(offsetof(_REG_IN_MESTREPS, cMeioFisico) == 367);

// The twelve text fields GravaPropriedade stores.
struct _REG_PROPRIEDADEPS {
  char cNomeResponsavel[42];
  char cCPFResponsavel[22];
  char cTelefoneResponsavel[22];
  char cFaxResponsavel[22];
  char cNomeAnalista[42];
  char cTelefoneAnalista[22];
  char cFaxAnalista[22];
  char cEquipamento[42];
  char cSistemaOperacional[22];
  char cEmailResponsavel[50];
  char cEmailAnalista[50];
  char cMeioFisico[20];
};

static_assert(sizeof(_REG_PROPRIEDADEPS) == 378);
static_assert(offsetof(_REG_PROPRIEDADEPS, cCPFResponsavel) == 42);
static_assert(offsetof(_REG_PROPRIEDADEPS, cTelefoneResponsavel) == 64);
static_assert(offsetof(_REG_PROPRIEDADEPS, cFaxResponsavel) == 86);
static_assert(offsetof(_REG_PROPRIEDADEPS, cNomeAnalista) == 108);
static_assert(offsetof(_REG_PROPRIEDADEPS, cTelefoneAnalista) == 150);
static_assert(offsetof(_REG_PROPRIEDADEPS, cFaxAnalista) == 172);
static_assert(offsetof(_REG_PROPRIEDADEPS, cEquipamento) == 194);
static_assert(offsetof(_REG_PROPRIEDADEPS, cSistemaOperacional) == 236);
static_assert(offsetof(_REG_PROPRIEDADEPS, cEmailResponsavel) == 258);
static_assert(offsetof(_REG_PROPRIEDADEPS, cEmailAnalista) == 308);
static_assert(offsetof(_REG_PROPRIEDADEPS, cMeioFisico) == 358);

// GeraArquivos and GeraArquivos86: the caller asked the generation to stop
// (CoCancelCall, platform/com/call_cancel.h) and it stopped at the end of a
// month. The months written are whole and their files are in the outs, as
// after a finished run; the later months were not begun.
inline constexpr HRESULT QVIN_E_GERACAO_INTERROMPIDA = MakeHResult(0x80040330u);

class IQVIN_Mestre : public IUnknown {
 public:
  // slot 3: sets the session; always 0.
  virtual HRESULT Inicializa(BSTR bsEmpresa, uint16_t iUsuario, int32_t lNumeroSessao,
                             uint16_t iVersaoIN) = 0;
  // slot 4
  virtual HRESULT Le(_REG_IN_MESTREPS* RegMestreps) = 0;
  // slot 5
  virtual HRESULT GravaPropriedade(_REG_PROPRIEDADEPS* RegPropps) = 0;
  // slot 6
  virtual HRESULT GeraArquivos(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                               BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                               int32_t bArquivoUnico) = 0;
  // slot 7
  virtual HRESULT GeraAcompanhamento(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                                     BSTR bsNomeArquivo, int32_t bArquivoUnico) = 0;
  // slot 8
  virtual HRESULT GeraDump(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                           BSTR bsNomeArquivo, int32_t bArquivoUnico) = 0;
  // slot 9
  virtual HRESULT GeraLeiaute(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                              BSTR bsNomeArquivo, int32_t bArquivoUnico) = 0;
  // slot 10: always 0.
  virtual HRESULT BuscaNomeArquivos(BSTR* bsDiretorio, BSTR* bsNomeArquivos) = 0;
  // slot 11
  virtual HRESULT GeraArquivos86(uint16_t iFilial, BSTR bsModulo, uint16_t iMesInicial,
                                 uint16_t iMesFinal, BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                                 int32_t bArquivoUnico) = 0;
  // slot 12: always 0.
  virtual HRESULT PegaCaminho(BSTR* bsCaminho) = 0;

 protected:
  ~IQVIN_Mestre() = default;
};
