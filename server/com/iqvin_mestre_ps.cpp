/*
 * Carries calls of IQVIN_Mestre between processes. In the client, MestreProxy packs the arguments
 * of a call and sends them with a slot number through Invoke; in the server, DespachaMestre
 * unpacks them, calls the real object and packs its out-values, which a reader passed to Invoke
 * then takes from the reply. Both directions depend on order: each read must mirror the matching
 * write in sequence and width, so a change to one side needs the same change on the other.
 * RegistraProxyStubMestre ties the two halves to the interface id.
 */
#include "server/com/iqvin_mestre_ps.h"

#include <cstring>
#include <utility>

#include "platform/com/marshal.h"

namespace qv::lavro {
namespace {

using qv::com::MarshalReader;
using qv::com::MarshalWriter;
using qv::com::ProxyBase;
using qv::com::RemoteObject;

// Slots of the interface's methods, after QueryInterface, AddRef, Release.
enum Slot : uint32_t {
  // These numbers travel with each call, so client and server must agree on them: renumbering one
  // side would run a different method.
  kInicializa = 3,
  kLe = 4,
  kGravaPropriedade = 5,
  kGeraArquivos = 6,
  kGeraAcompanhamento = 7,
  kGeraDump = 8,
  kGeraLeiaute = 9,
  kBuscaNomeArquivos = 10,
  kGeraArquivos86 = 11,
  kPegaCaminho = 12,
};

// The reply reader of methods without out-parameters: it accepts a reply with nothing left in it.
bool NoOuts(MarshalReader& outs) {
  return outs.Done();
}

// The in-arguments GeraAcompanhamento, GeraDump and GeraLeiaute share.
void PutRelatorio(MarshalWriter& args, BSTR modulo, uint16_t mes_inicial, uint16_t mes_final,
                  BSTR nome, int32_t unico) {
  // DespachaMestre reads these five back in this order, in the case the three reports share.
  args.PutBstr(modulo);
  args.PutU16(mes_inicial);
  args.PutU16(mes_final);
  args.PutBstr(nome);
  args.PutI32(unico);
}

// Reads two out-strings into the caller's slots (set only when both read).
bool GetTwoOuts(MarshalReader& outs, BSTR* first, BSTR* second) {
  // The strings stay in locals until the whole reply has been read. If the second is missing or
  // something follows it, the destructors free what was read and the caller's slots keep the null
  // they were given before the call.
  CComBSTR a, b;
  if (!outs.GetBstr(a) || !outs.GetBstr(b) || !outs.Done()) return false;
  *first = a.Detach();
  *second = b.Detach();
  return true;
}

class MestreProxy final : public ProxyBase<IQVIN_Mestre> {
 public:
  explicit MestreProxy(RemoteObject&& remote) : ProxyBase(std::move(remote), IID_IQVIN_Mestre) {}

  HRESULT Inicializa(BSTR bsEmpresa, uint16_t iUsuario, int32_t lNumeroSessao,
                     uint16_t iVersaoIN) override {
    MarshalWriter args;
    args.PutBstr(bsEmpresa);
    args.PutU16(iUsuario);
    args.PutI32(lNumeroSessao);
    args.PutU16(iVersaoIN);
    return remote().Invoke(kInicializa, args, NoOuts);
  }

  HRESULT Le(_REG_IN_MESTREPS* RegMestreps) override {
    if (RegMestreps == nullptr) return E_POINTER;
    // The reply lands in a local first, so a short or overlong one cannot leave the caller's
    // record half written.
    _REG_IN_MESTREPS got;
    bool filled = false;
    // The reader captures locals by reference and filled is tested right after, so Invoke has to
    // run it before returning.
    const HRESULT hr = remote().Invoke(kLe, MarshalWriter(), [&](MarshalReader& outs) {
      filled = outs.GetBytes(&got, sizeof got) && outs.Done();
      return filled;
    });
    // Decided by filled and not by hr: a call that was carried out but ended in, say, a positive
    // file error code still delivers its record.
    if (filled) std::memcpy(RegMestreps, &got, sizeof got);
    return hr;
  }

  HRESULT GravaPropriedade(_REG_PROPRIEDADEPS* RegPropps) override {
    if (RegPropps == nullptr) return E_POINTER;
    MarshalWriter args;
    // The record consists of char arrays alone, so its 378 bytes have no padding and the image is
    // the same on both sides.
    args.PutBytes(RegPropps, sizeof *RegPropps);
    return remote().Invoke(kGravaPropriedade, args, NoOuts);
  }

  HRESULT GeraArquivos(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR* bsDiretorio,
                       BSTR* bsArquivosGerados, int32_t bArquivoUnico) override {
    // Both pointers are checked before either is written. The outs are then nulled ahead of the
    // call, so the caller finds null, not an old pointer, when the transport fails.
    if (bsDiretorio == nullptr || bsArquivosGerados == nullptr) return E_POINTER;
    *bsDiretorio = nullptr;
    *bsArquivosGerados = nullptr;
    MarshalWriter args;
    args.PutBstr(bsModulo);
    args.PutU16(iMesInicial);
    args.PutU16(iMesFinal);
    args.PutI32(bArquivoUnico);
    return remote().Invoke(kGeraArquivos, args, [&](MarshalReader& outs) {
      return GetTwoOuts(outs, bsDiretorio, bsArquivosGerados);
    });
  }

  HRESULT GeraAcompanhamento(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                             BSTR bsNomeArquivo, int32_t bArquivoUnico) override {
    return Relatorio(kGeraAcompanhamento, bsModulo, iMesInicial, iMesFinal, bsNomeArquivo,
                     bArquivoUnico);
  }

  HRESULT GeraDump(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                   int32_t bArquivoUnico) override {
    return Relatorio(kGeraDump, bsModulo, iMesInicial, iMesFinal, bsNomeArquivo, bArquivoUnico);
  }

  HRESULT GeraLeiaute(BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal, BSTR bsNomeArquivo,
                      int32_t bArquivoUnico) override {
    return Relatorio(kGeraLeiaute, bsModulo, iMesInicial, iMesFinal, bsNomeArquivo, bArquivoUnico);
  }

  HRESULT BuscaNomeArquivos(BSTR* bsDiretorio, BSTR* bsNomeArquivos) override {
    if (bsDiretorio == nullptr || bsNomeArquivos == nullptr) return E_POINTER;
    *bsDiretorio = nullptr;
    *bsNomeArquivos = nullptr;
    return remote().Invoke(kBuscaNomeArquivos, MarshalWriter(), [&](MarshalReader& outs) {
      return GetTwoOuts(outs, bsDiretorio, bsNomeArquivos);
    });
  }

  HRESULT GeraArquivos86(uint16_t iFilial, BSTR bsModulo, uint16_t iMesInicial, uint16_t iMesFinal,
                         BSTR* bsDiretorio, BSTR* bsArquivosGerados,
                         int32_t bArquivoUnico) override {
    if (bsDiretorio == nullptr || bsArquivosGerados == nullptr) return E_POINTER;
    *bsDiretorio = nullptr;
    *bsArquivosGerados = nullptr;
    MarshalWriter args;
    // The branch goes ahead of the module; what follows has the layout of GeraArquivos.
    args.PutU16(iFilial);
    args.PutBstr(bsModulo);
    args.PutU16(iMesInicial);
    args.PutU16(iMesFinal);
    args.PutI32(bArquivoUnico);
    return remote().Invoke(kGeraArquivos86, args, [&](MarshalReader& outs) {
      return GetTwoOuts(outs, bsDiretorio, bsArquivosGerados);
    });
  }

  HRESULT PegaCaminho(BSTR* bsCaminho) override {
    if (bsCaminho == nullptr) return E_POINTER;
    *bsCaminho = nullptr;
    return remote().Invoke(kPegaCaminho, MarshalWriter(), [&](MarshalReader& outs) {
      // The same rule as in GetTwoOuts, for one string: ownership passes to the caller once the
      // reply proved complete.
      CComBSTR caminho;
      if (!outs.GetBstr(caminho) || !outs.Done()) return false;
      *bsCaminho = caminho.Detach();
      return true;
    });
  }

 private:
  // The three report methods differ on the wire in nothing but the slot.
  HRESULT Relatorio(Slot slot, BSTR modulo, uint16_t mes_inicial, uint16_t mes_final, BSTR nome,
                    int32_t unico) {
    MarshalWriter args;
    PutRelatorio(args, modulo, mes_inicial, mes_final, nome, unico);
    return remote().Invoke(slot, args, NoOuts);
  }
};

// Out-strings the object set, freed when the stub is done with them.
struct Outs {
  // Null from the start, so a string the object does not set crosses as null.
  BSTR first = nullptr;
  BSTR second = nullptr;
  // SysFreeString ignores null, so strings that were not set need no test.
  ~Outs() {
    SysFreeString(first);
    SysFreeString(second);
  }
  // The strings are freed at the end of the case that owns them, so the writer must have taken
  // their contents by then, not the pointers.
  void PutAll(MarshalWriter& outs) const {
    outs.PutBstr(first);
    outs.PutBstr(second);
  }
};

// The server's half. False means the slot is unknown or the arguments do not match it; the object
// has then not been called and result is untouched. True means the method ran and result holds its
// own answer, which may itself be a failure.
bool DespachaMestre(void* object, uint32_t slot, MarshalReader& args, MarshalWriter& outs,
                    HRESULT& result) {
  // The pointer must have been an IQVIN_Mestre* when it became void*; a cast from void* cannot
  // adjust it from another base or from the implementing class.
  auto* mestre = static_cast<IQVIN_Mestre*>(object);
  CComBSTR modulo, nome;
  uint16_t mes_inicial = 0, mes_final = 0;
  int32_t unico = 0;
  switch (slot) {
    case kInicializa: {
      CComBSTR empresa;
      uint16_t usuario = 0, versao = 0;
      int32_t sessao = 0;
      // Done() is part of the test, so a request with surplus data is turned away before the
      // method has any effect.
      if (!args.GetBstr(empresa) || !args.GetU16(usuario) || !args.GetI32(sessao) ||
          !args.GetU16(versao) || !args.Done()) {
        return false;
      }
      result = mestre->Inicializa(empresa, usuario, sessao, versao);
      return true;
    }
    case kLe: {
      if (!args.Done()) return false;
      _REG_IN_MESTREPS reg;
      std::memset(&reg, 0, sizeof reg);  // padding included: all 388 bytes travel
      result = mestre->Le(&reg);
      // Sent whatever the result, because the proxy's Le expects all 388 bytes in any reply.
      outs.PutBytes(&reg, sizeof reg);
      return true;
    }
    case kGravaPropriedade: {
      _REG_PROPRIEDADEPS reg;
      if (!args.GetBytes(&reg, sizeof reg) || !args.Done()) return false;
      result = mestre->GravaPropriedade(&reg);
      return true;
    }
    case kGeraArquivos: {
      if (!args.GetBstr(modulo) || !args.GetU16(mes_inicial) || !args.GetU16(mes_final) ||
          !args.GetI32(unico) || !args.Done()) {
        return false;
      }
      Outs gerados;
      result = mestre->GeraArquivos(modulo, mes_inicial, mes_final, &gerados.first, &gerados.second,
                                    unico);
      // Also sent when the method failed: GetTwoOuts in the proxy needs two strings in the reply,
      // be they null.
      gerados.PutAll(outs);
      return true;
    }
    case kGeraAcompanhamento:
    case kGeraDump:
    case kGeraLeiaute: {
      // Mirrors PutRelatorio; the slot matters only once the arguments are read.
      if (!args.GetBstr(modulo) || !args.GetU16(mes_inicial) || !args.GetU16(mes_final) ||
          !args.GetBstr(nome) || !args.GetI32(unico) || !args.Done()) {
        return false;
      }
      if (slot == kGeraAcompanhamento) {
        result = mestre->GeraAcompanhamento(modulo, mes_inicial, mes_final, nome, unico);
      } else if (slot == kGeraDump) {
        result = mestre->GeraDump(modulo, mes_inicial, mes_final, nome, unico);
      } else {
        result = mestre->GeraLeiaute(modulo, mes_inicial, mes_final, nome, unico);
      }
      return true;
    }
    case kBuscaNomeArquivos: {
      if (!args.Done()) return false;
      Outs nomes;
      result = mestre->BuscaNomeArquivos(&nomes.first, &nomes.second);
      nomes.PutAll(outs);
      return true;
    }
    case kGeraArquivos86: {
      uint16_t filial = 0;
      // The branch is read before the module, as the proxy wrote it, unlike in GeraArquivos.
      if (!args.GetU16(filial) || !args.GetBstr(modulo) || !args.GetU16(mes_inicial) ||
          !args.GetU16(mes_final) || !args.GetI32(unico) || !args.Done()) {
        return false;
      }
      Outs gerados;
      result = mestre->GeraArquivos86(filial, modulo, mes_inicial, mes_final, &gerados.first,
                                      &gerados.second, unico);
      gerados.PutAll(outs);
      return true;
    }
    case kPegaCaminho: {
      if (!args.Done()) return false;
      CComBSTR caminho;
      result = mestre->PegaCaminho(caminho.Receive());
      outs.PutBstr(caminho);
      return true;
    }
    // Slots 0 to 2, the methods of IUnknown, end up here too: they are not dispatched by this
    // function.
    default:
      return false;
  }
}

}  // namespace

HRESULT RegistraProxyStubMestre() {
  // The proxy factory serves the client's side and the dispatcher the server's; registering both
  // lets either kind of process make the same call.
  return qv::com::RegisterInterfaceMarshaler(
      IID_IQVIN_Mestre, &qv::com::MakeProxy<MestreProxy, IQVIN_Mestre>, &DespachaMestre);
}

}  // namespace qv::lavro
