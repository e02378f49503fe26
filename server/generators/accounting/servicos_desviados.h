// Test doubles of the accounting services for the generator's tests: a class
// object registered under a service's CLSID that either refuses to create
// the service or creates the stand-in service (suite/standin) and wraps it,
// so that one chosen slot fails, or the chart omits an account, or the
// company-period service answers another numbering flag. Everything else
// goes to the stand-in unchanged.
//
//   Desvio desvio{.slot = 52, .falha = E_FAIL, .chave = 14};
//   ServicoDesviado lancamentos(CLSID_QVCN_Lancamento, desvio);   // until destroyed
//   ServicoDesviado saldos(CLSID_QVCN_Saldo, Desvio{.cria = CO_E_SERVER_EXEC_FAILURE});
//
// The newest registration of a CLSID wins until it is revoked; the stand-ins
// must be registered first (RegistraServicosSuite). Test code; one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/com/class_table.h"
#include "suite/accounting_services.h"
#include "suite/chart_services.h"

namespace qv::contabilidade::teste {

struct Desvio {
  HRESULT cria = S_OK;         // not S_OK: the creation fails with it
  int slot = 0;                // the slot that fails with `falha` (0: none)
  HRESULT falha = E_FAIL;      //
  uint32_t chave = 0;          // reads by key: only this key fails (0: every key)
  uint32_t conta_omitida = 0;  // chart: the index does not list this account
  int32_t numera = -1;         // company period: the flag answered (-1: the stand-in's)
  int64_t debitos = 0;         // balances: when not 0, the debit total of the first one
};

// IUnknown for one interface I.
template <class I>
class CObjetoTeste : public I {
 public:
  CObjetoTeste(const IID& iid, ComPtr<I> real, const Desvio& desvio)
      : iid_(iid), real_(std::move(real)), desvio_(desvio) {}
  virtual ~CObjetoTeste() = default;

  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    *objeto = nullptr;
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *objeto = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++referencias_; }
  ULONG Release() override {
    const ULONG restam = --referencias_;
    if (restam == 0) delete this;
    return restam;
  }

 protected:
  // Whether `slot` fails for `chave`.
  bool Falha(int slot, uint32_t chave = 0) const {
    return desvio_.slot == slot && (desvio_.chave == 0 || desvio_.chave == chave);
  }

  const IID& iid_;
  ComPtr<I> real_;
  Desvio desvio_;

 private:
  std::atomic<ULONG> referencias_{1};
};

class CLancamentosDesviados final : public CObjetoTeste<IQVCN_Lancamento> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT EncerraMes() override { return Falha(3) ? desvio_.falha : real_->EncerraMes(); }
  HRESULT PreparaMes(uint16_t mes) override {
    return Falha(5) ? desvio_.falha : real_->PreparaMes(mes);
  }
  HRESULT ContaLancamentos(uint16_t d1, uint16_t d2, uint32_t* n) override {
    return Falha(6) ? desvio_.falha : real_->ContaLancamentos(d1, d2, n);
  }
  HRESULT ListaLancamentos(uint32_t n, uint32_t* chaves) override {
    return Falha(7) ? desvio_.falha : real_->ListaLancamentos(n, chaves);
  }
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    return Falha(8) ? desvio_.falha : real_->Abre(empresa, usuario, sessao);
  }
  HRESULT LeComplemento(BSTR* complemento, uint16_t mes, uint32_t chave) override {
    return Falha(46, chave) ? desvio_.falha : real_->LeComplemento(complemento, mes, chave);
  }
  HRESULT LeLancamentoMes(uint32_t chave, uint16_t mes, _REG_LANCAMENTOPS* r) override {
    return Falha(52, chave) ? desvio_.falha : real_->LeLancamentoMes(chave, mes, r);
  }
  HRESULT LeLancamento(uint32_t chave, _REG_LANCAMENTOPS* r) override {
    return Falha(54, chave) ? desvio_.falha : real_->LeLancamento(chave, r);
  }
};

class CSaldosDesviados final : public CObjetoTeste<IQVCN_Saldo> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao, int32_t opcao) override {
    return Falha(4) ? desvio_.falha : real_->Abre(empresa, usuario, sessao, opcao);
  }
  HRESULT LeSaldos(uint16_t d1, uint16_t d2, uint32_t capacidade, uint32_t* quantidade,
                   REG_SALDO_IN68_PS* saldos, int32_t opcao) override {
    if (Falha(42)) return desvio_.falha;
    const HRESULT hr = real_->LeSaldos(d1, d2, capacidade, quantidade, saldos, opcao);
    if (SUCCEEDED(hr) && desvio_.debitos != 0 && *quantidade > 0) {
      saldos[0].cyDebitos = desvio_.debitos;
    }
    return hr;
  }
};

class CPeriodoDesviado final : public CObjetoTeste<IQVDF_PeriodoEmpresa> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT LeDataInicial(uint16_t* dia) override { return real_->LeDataInicial(dia); }
  HRESULT LeDataFinal(uint16_t* dia) override { return real_->LeDataFinal(dia); }
  HRESULT LeNumeraLancamentos(int32_t* numera) override {
    if (Falha(15)) return desvio_.falha;
    const HRESULT hr = real_->LeNumeraLancamentos(numera);
    if (hr == S_OK && desvio_.numera >= 0) *numera = desvio_.numera;
    return hr;
  }
  HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) override {
    return Falha(21) ? desvio_.falha : real_->Abre(empresa, usuario, sessao);
  }
  HRESULT Prepara() override { return real_->Prepara(); }
};

class CPlanoDesviado final : public CObjetoTeste<IQVDF_Plano> {
 public:
  using CObjetoTeste::CObjetoTeste;
  HRESULT Abre(_REG_ABREPLANOPS abertura) override {
    return Falha(3) ? desvio_.falha : real_->Abre(abertura);
  }
  HRESULT LeConta(uint32_t chave, _RegContaPS* conta) override {
    return Falha(4, chave) ? desvio_.falha : real_->LeConta(chave, conta);
  }
  HRESULT PreparaContas() override { return real_->PreparaContas(); }
  HRESULT PreparaIndice() override { return real_->PreparaIndice(); }
  HRESULT QuantidadeContas(uint32_t* quantidade) override {
    return real_->QuantidadeContas(quantidade);
  }
  HRESULT ContaIndice(BSTR filtro, int32_t opcao, uint32_t* quantidade) override {
    if (Falha(14)) return desvio_.falha;
    const HRESULT hr = real_->ContaIndice(filtro, opcao, quantidade);
    if (hr == S_OK && desvio_.conta_omitida != 0 && *quantidade > 0) --*quantidade;
    return hr;
  }
  HRESULT LeIndice(uint32_t quantidade, _REGCON_INDEXPS* indice) override {
    if (Falha(15)) return desvio_.falha;
    if (desvio_.conta_omitida == 0) return real_->LeIndice(quantidade, indice);
    std::vector<_REGCON_INDEXPS> todos(quantidade + 1);
    const HRESULT hr = real_->LeIndice(quantidade + 1, todos.data());
    uint32_t j = 0;
    for (const _REGCON_INDEXPS& entrada : todos) {
      if ((entrada.lChave & kMascaraChaveIndice) == desvio_.conta_omitida) continue;
      if (j < quantidade) indice[j++] = entrada;
    }
    return hr;
  }
};

// A class object that makes the wrapped service, or fails its creation.
template <class Desviado, class I>
class CFabricaDesviada final : public IClassFactory {
 public:
  CFabricaDesviada(ComPtr<IClassFactory> real, const IID& iid, const Desvio& desvio)
      : real_(std::move(real)), iid_(iid), desvio_(desvio) {}
  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    *objeto = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *objeto = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++referencias_; }
  ULONG Release() override {
    const ULONG restam = --referencias_;
    if (restam == 0) delete this;
    return restam;
  }
  HRESULT CreateInstance(IUnknown*, const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    *objeto = nullptr;
    if (desvio_.cria != S_OK) return desvio_.cria;
    ComPtr<I> real;
    if (const HRESULT hr = real_->CreateInstance(nullptr, iid_, real.ReceiveVoid()); FAILED(hr)) {
      return hr;
    }
    auto* desviado = new Desviado(iid_, std::move(real), desvio_);
    const HRESULT hr = desviado->QueryInterface(iid, objeto);
    desviado->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~CFabricaDesviada() = default;
  ComPtr<IClassFactory> real_;  // the stand-in's class object
  const IID& iid_;
  Desvio desvio_;
  std::atomic<ULONG> referencias_{1};
};

// Registers the wrapped service under its CLSID for the object's lifetime.
class ServicoDesviado {
 public:
  // A failing creation (desvio.cria) serves any CLSID; the other deviations
  // the four services that have a wrapper above.
  ServicoDesviado(const CLSID& clsid, const Desvio& desvio) {
    ComPtr<IClassFactory> real;
    if (desvio.cria == S_OK) {
      resultado_ = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                    real.ReceiveVoid());
      if (FAILED(resultado_)) return;
    }
    IClassFactory* fabrica = desvio.cria != S_OK
                                 ? new CFabricaDesviada<CLancamentosDesviados, IQVCN_Lancamento>(
                                       ComPtr<IClassFactory>(), IID_IQVCN_Lancamento, desvio)
                                 : Fabrica(clsid, std::move(real), desvio);
    if (fabrica == nullptr) {
      resultado_ = E_INVALIDARG;
      return;
    }
    resultado_ =
        CoRegisterClassObject(clsid, fabrica, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    fabrica->Release();
  }
  ~ServicoDesviado() {
    if (SUCCEEDED(resultado_)) (void)CoRevokeClassObject(cookie_);
  }
  ServicoDesviado(const ServicoDesviado&) = delete;
  ServicoDesviado& operator=(const ServicoDesviado&) = delete;

  HRESULT resultado() const { return resultado_; }

 private:
  static IClassFactory* Fabrica(const CLSID& clsid, ComPtr<IClassFactory> real, const Desvio& d) {
    if (clsid == CLSID_QVCN_Lancamento) {
      return new CFabricaDesviada<CLancamentosDesviados, IQVCN_Lancamento>(std::move(real),
                                                                           IID_IQVCN_Lancamento, d);
    }
    if (clsid == CLSID_QVCN_Saldo) {
      return new CFabricaDesviada<CSaldosDesviados, IQVCN_Saldo>(std::move(real), IID_IQVCN_Saldo,
                                                                 d);
    }
    if (clsid == CLSID_QVDF_PeriodoEmpresa) {
      return new CFabricaDesviada<CPeriodoDesviado, IQVDF_PeriodoEmpresa>(
          std::move(real), IID_IQVDF_PeriodoEmpresa, d);
    }
    if (clsid == CLSID_QVDF_Plano) {
      return new CFabricaDesviada<CPlanoDesviado, IQVDF_Plano>(std::move(real), IID_IQVDF_Plano, d);
    }
    return nullptr;
  }

  HRESULT resultado_ = E_FAIL;
  DWORD cookie_ = 0;
};

}  // namespace qv::contabilidade::teste
