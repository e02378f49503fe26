/*
 * Implements the QVIN_Mestre COM object and its class factory. The factory creates the object,
 * which can be aggregated: its own reference count lives in an inner IUnknown, while the
 * interface's IUnknown methods go to the outer object if there is one and otherwise to the inner
 * one. Interface calls convert their strings to the code page, take the object's lock and pass the
 * work to m_base, with exceptions turned into results. Objects and server locks share the count in
 * Modulo(), which decides when the process is idle.
 */
#include "server/com/qvin_mestre.h"

#include <new>
#include <string>

#include "server/com/modulo_lavro.h"

namespace {

// Runs one method body; an exception becomes a result at this edge.
template <class Corpo>
HRESULT Protegido(Corpo&& corpo) {
  // An exception must not cross a COM method, whose caller understands only an HRESULT. Lack of
  // memory keeps its own code; anything else becomes E_UNEXPECTED.
  try {
    return corpo();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

std::string Texto(BSTR bstr) {
  return qv::com::BstrToCp1252(bstr);
}

}  // namespace

// --- Creation and reference counting.

CQVIN_Mestre::CQVIN_Mestre(IUnknown* outer, CRotasIN& rotas)
    : m_interno(*this), m_pControle(outer != nullptr ? outer : &m_interno), m_base(rotas) {
  // Comes after the members are built: if building one throws, neither this body nor the
  // destructor runs, and the module's count stays balanced.
  Modulo().Lock();
}

CQVIN_Mestre::~CQVIN_Mestre() {
  // If this was the last lock, the module's idle wait begins here.
  Modulo().Unlock();
}

HRESULT CQVIN_Mestre::CreateInstance(IUnknown* outer, const IID& iid, void** object,
                                     CRotasIN& rotas) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // An outer object must ask for IUnknown, since that alone gives it the inner, non-delegating
  // interface through which it controls this object's life.
  if (outer != nullptr && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  CQVIN_Mestre* novo = nullptr;
  try {
    novo = new CQVIN_Mestre(outer, rotas);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // The creation's reference keeps the object alive through the query; a
  // failed query leaves the object without references, which destroys it.
  novo->m_interno.AddRef();
  // Asks the inner IUnknown directly; the object's own QueryInterface would go to the outer object
  // when there is one.
  const HRESULT hr = novo->m_interno.QueryInterface(iid, object);
  novo->m_interno.Release();
  return hr;
}

HRESULT CQVIN_Mestre::CInterno::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IUnknown is answered with the inner object and not with the IQVIN_Mestre base. Without an
  // outer object, asking through either interface therefore gives the same IUnknown pointer, as
  // COM's identity rule demands.
  if (iid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
  } else if (iid == IID_IQVIN_Mestre) {
    *object = static_cast<IQVIN_Mestre*>(&m_dono);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Counts through the pointer being returned: for IQVIN_Mestre in an aggregate that is the outer
  // object's count, for IUnknown it is this object's own.
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

ULONG CQVIN_Mestre::CInterno::AddRef() {
  return ++m_dono.m_refs;
}

ULONG CQVIN_Mestre::CInterno::Release() {
  // The new count is kept in a local because this inner object is a member of m_dono: after the
  // delete neither of them may be touched.
  const ULONG restantes = --m_dono.m_refs;
  if (restantes == 0) delete &m_dono;
  return restantes;
}

// The three IUnknown methods of the interface go to m_pControle, so an aggregate looks like one
// object with one reference count.
HRESULT CQVIN_Mestre::QueryInterface(const IID& iid, void** object) {
  return m_pControle->QueryInterface(iid, object);
}

ULONG CQVIN_Mestre::AddRef() {
  return m_pControle->AddRef();
}

ULONG CQVIN_Mestre::Release() {
  return m_pControle->Release();
}

// --- IQVIN_Mestre: each method converts its texts and asks the core object.

HRESULT CQVIN_Mestre::Inicializa(BSTR bsEmpresa, uint16_t iUsuario, int32_t lNumeroSessao,
                                 uint16_t iVersaoIN) {
  return Protegido([&] {
    // The text is converted before the lock is taken, because this needs only the caller's
    // argument. If it fails for lack of memory, m_base has not been touched.
    const std::string empresa = Texto(bsEmpresa);
    // m_cs lets one call at a time into m_base, whichever thread it comes from; the guard also
    // releases it when m_base throws.
    std::lock_guard lock(m_cs);
    return m_base.Inicializa(empresa, iUsuario, lNumeroSessao, iVersaoIN);
  });
}

HRESULT CQVIN_Mestre::Le(_REG_IN_MESTREPS* RegMestreps) {
  return Protegido([&] {
    std::lock_guard lock(m_cs);
    // The caller's pointer is passed on as it is; m_base fills the record while the lock is held.
    return m_base.Le(RegMestreps);
  });
}

HRESULT CQVIN_Mestre::GravaPropriedade(_REG_PROPRIEDADEPS* RegPropps) {
  return Protegido([&] {
    std::lock_guard lock(m_cs);
    return m_base.GravaPropriedade(RegPropps);
  });
}

HRESULT CQVIN_Mestre::GeraArquivos(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                                   BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                                   int32_t bArquivoUnico) {
  return Protegido([&] {
    const std::string modulo = Texto(bsModulo);
    std::lock_guard lock(m_cs);
    // Shares the core method with GeraArquivos86; the 0 stands in the place of iFilial.
    return m_base.GeraArquivos(0, modulo, iMesInicial, iMesFinal, bsDiretorio, bsArquivosGerados,
                               bArquivoUnico);
  });
}

HRESULT CQVIN_Mestre::GeraAcompanhamento(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                                         BSTR bsNomeArquivo, int32_t bArquivoUnico) {
  return Protegido([&] {
    const std::string modulo = Texto(bsModulo);
    // Both texts are converted before the lock, so a failure in either leaves the core object
    // unasked.
    const std::string relatorio = Texto(bsNomeArquivo);
    std::lock_guard lock(m_cs);
    return m_base.GeraAcompanhamento(modulo, iMesInicial, iMesFinal, relatorio, bArquivoUnico);
  });
}

HRESULT CQVIN_Mestre::GeraDump(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                               BSTR bsNomeArquivo, int32_t bArquivoUnico) {
  return Protegido([&] {
    const std::string modulo = Texto(bsModulo);
    const std::string relatorio = Texto(bsNomeArquivo);
    std::lock_guard lock(m_cs);
    return m_base.GeraDump(modulo, iMesInicial, iMesFinal, relatorio, bArquivoUnico);
  });
}

HRESULT CQVIN_Mestre::GeraLeiaute(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                                  BSTR bsNomeArquivo, int32_t bArquivoUnico) {
  return Protegido([&] {
    const std::string modulo = Texto(bsModulo);
    const std::string relatorio = Texto(bsNomeArquivo);
    std::lock_guard lock(m_cs);
    return m_base.GeraLeiaute(modulo, iMesInicial, iMesFinal, relatorio, bArquivoUnico);
  });
}

HRESULT CQVIN_Mestre::BuscaNomeArquivos(BSTR* bsDiretorio, BSTR* bsNomeArquivos) {
  return Protegido([&] {
    std::lock_guard lock(m_cs);
    // The out-strings are set under the lock, so no generation on another thread can change the
    // stored names halfway through.
    return m_base.BuscaNomeArquivos(bsDiretorio, bsNomeArquivos);
  });
}

HRESULT CQVIN_Mestre::GeraArquivos86(uint16_t iFilial, BSTR bsModulo, uint16_t iMesInicial,
                                     uint16_t iMesFinal, BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                                     int32_t bArquivoUnico) {
  return Protegido([&] {
    const std::string modulo = Texto(bsModulo);
    std::lock_guard lock(m_cs);
    // The same core call as in GeraArquivos, with the caller's iFilial in front.
    return m_base.GeraArquivos(iFilial, modulo, iMesInicial, iMesFinal, bsDiretorio,
                               bsArquivosGerados, bArquivoUnico);
  });
}

HRESULT CQVIN_Mestre::PegaCaminho(BSTR* bsCaminho) {
  return Protegido([&] {
    std::lock_guard lock(m_cs);
    return m_base.PegaCaminho(bsCaminho);
  });
}

// --- The class object.

HRESULT CQVIN_MestreClassFactory::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    // The pointer handed out carries a reference that the caller must release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CQVIN_MestreClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
  // Objects created here are built on the m_rotas of this one factory, passed by reference.
  return CQVIN_Mestre::CreateInstance(outer, iid, object, m_rotas);
}

HRESULT CQVIN_MestreClassFactory::LockServer(BOOL lock) {
  // A lock counts just like a living object, so each TRUE needs its FALSE. One too few keeps the
  // process from ever becoming idle.
  if (lock != 0) {
    Modulo().Lock();
  } else {
    Modulo().Unlock();
  }
  return S_OK;
}
