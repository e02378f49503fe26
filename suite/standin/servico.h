// The COM plumbing every stand-in service shares: reference counting and
// QueryInterface for one interface (CServico), the class object that makes a
// service (CFabrica), and the helpers that move database values into the
// binary records (texts into code page 1252 fields, ISO dates into day
// numbers).
//
// Internal to suite/standin. A service object is used by one thread at a
// time; its reference count may be touched from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/unknown.h"
#include "suite/standin/sqlite.h"

namespace qv::suite {

// A service object implementing interface I (identified by `iid`); made with
// one reference, destroyed by its last Release.
template <class I>
class CServico : public I {
 public:
  explicit CServico(const IID& iid) : iid_(iid) {}

  HRESULT QueryInterface(const IID& iid, void** objeto) override {
    if (objeto == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == iid_) {
      *objeto = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++referencias_; }
  ULONG Release() override {
    const ULONG restam = --referencias_;
    if (restam == 0) delete this;
    return restam;
  }

 protected:
  virtual ~CServico() = default;

 private:
  std::atomic<ULONG> referencias_{1};
  const IID& iid_;  // one of the constants of suite_ids.h
};

// Makes a service: a new object asked for `iid`, or the failure.
using CriaServico = HRESULT (*)(const IID& iid, void** objeto);

// The class object of one service: in-process, no aggregation.
class CFabrica final : public IClassFactory {
 public:
  explicit CFabrica(CriaServico cria) : cria_(cria) {}
  HRESULT QueryInterface(const IID& iid, void** objeto) override;
  ULONG AddRef() override { return ++referencias_; }
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* externo, const IID& iid, void** objeto) override;
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~CFabrica() = default;
  std::atomic<ULONG> referencias_{1};
  CriaServico cria_;
};

// Creates a T (a CServico) and asks it for `iid`.
template <class T>
HRESULT CriaObjeto(const IID& iid, void** objeto) {
  if (objeto == nullptr) return E_POINTER;
  *objeto = nullptr;
  T* novo = new T();
  const HRESULT hr = novo->QueryInterface(iid, objeto);
  novo->Release();
  return hr;
}

// Copies a UTF-8 text from the database into a code-page-1252 field of
// `tamanho` bytes, NUL-terminated; a longer text is cut to tamanho - 1 bytes
// (the importer lets none in, but a database may be edited by hand).
void CopiaTexto(char* campo, size_t tamanho, std::string_view utf8);
template <size_t N>
void CopiaTexto(char (&campo)[N], std::string_view utf8) {
  CopiaTexto(campo, N, utf8);
}

// "YYYY-MM-DD" -> day number; 0 for a text of any other form.
uint16_t DiaDeIso(std::string_view iso);
// Day number -> "YYYY-MM-DD" (day 0 gives "0000-00-00", before every date).
std::string IsoDeDia(uint16_t dia);

// Runs the statement `c` (its values bound) and puts its one integer column
// into `valores`, in the order of the rows: S_OK, or QVDB_E_BANCO with
// `valores` empty.
[[nodiscard]] HRESULT LeColuna(CComando& c, std::vector<uint32_t>& valores);

}  // namespace qv::suite
