// CQVIN_Mestre, the one creatable class of lavro, and its class object.
//
// The class object makes one new CQVIN_Mestre for every request (aggregation
// allowed: an outer object asking for IUnknown gets the inner unknown). Each
// object owns one CBaseINMestre and forwards the ten methods of IQVIN_Mestre
// to it, converting the BSTRs at this edge; no exception leaves a method.
// Each object and each LockServer(TRUE) holds one lock of the module
// (modulo_lavro.h).
//
// Objects may be called from any thread: the reference count is atomic and
// each method holds the object's lock for its whole call. In the server the
// calls arrive one at a time on the main thread anyway.
#pragma once

#include <atomic>
#include <mutex>

#include "server/com/rotas_lavro.h"
#include "server/core/base_in_mestre.h"
#include "server/interface/iqvin_mestre.h"

class CQVIN_Mestre final : public IQVIN_Mestre {
 public:
  // Creates one object and asks it for `iid`. With `outer`, only IID_IUnknown
  // may be asked for (CLASS_E_NOAGGREGATION otherwise). `rotas` outlives the
  // object.
  static HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object,
                                CRotasIN& rotas = CRotasLavro::Padrao());

  // IUnknown: delegates to the controlling unknown.
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IQVIN_Mestre
  HRESULT Inicializa(BSTR bsEmpresa, uint16_t iUsuario, int32_t lNumeroSessao,
                     uint16_t iVersaoIN) override;
  HRESULT Le(_REG_IN_MESTREPS* RegMestreps) override;
  HRESULT GravaPropriedade(_REG_PROPRIEDADEPS* RegPropps) override;
  HRESULT GeraArquivos(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR* bsDiretorio,
                       BSTR* bsArquivosGerados, int32_t bArquivoUnico) override;
  HRESULT GeraAcompanhamento(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                             BSTR bsNomeArquivo, int32_t bArquivoUnico) override;
  HRESULT GeraDump(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                   int32_t bArquivoUnico) override;
  HRESULT GeraLeiaute(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                      int32_t bArquivoUnico) override;
  HRESULT BuscaNomeArquivos(BSTR* bsDiretorio, BSTR* bsNomeArquivos) override;
  HRESULT GeraArquivos86(uint16_t iFilial, BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                         BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                         int32_t bArquivoUnico) override;
  HRESULT PegaCaminho(BSTR* bsCaminho) override;

 private:
  // The non-delegating unknown: owns the reference count.
  class CInterno final : public IUnknown {
   public:
    explicit CInterno(CQVIN_Mestre& dono) : m_dono(dono) {}
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

   private:
    CQVIN_Mestre& m_dono;
  };

  CQVIN_Mestre(IUnknown* outer, CRotasIN& rotas);
  ~CQVIN_Mestre();

  CInterno m_interno;
  IUnknown* m_pControle;  // the aggregating object, or &m_interno; not owned
  std::atomic<ULONG> m_refs{0};
  std::mutex m_cs;       // held by every method for the whole call
  CBaseINMestre m_base;  // guarded by m_cs
};

// The class object of QVIN_Mestre: one per process, never destroyed; its
// references do not count as locks (the class table holds one while it is
// registered).
class CQVIN_MestreClassFactory final : public IClassFactory {
 public:
  explicit CQVIN_MestreClassFactory(CRotasIN& rotas = CRotasLavro::Padrao()) : m_rotas(rotas) {}

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  CRotasIN& m_rotas;
  std::atomic<ULONG> m_refs{0};
};
