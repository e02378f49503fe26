/*
 * Implements the class object that hands out services and the conversions between database text
 * and fixed binary records. CreateInstance refuses aggregation, then passes the request to the
 * creation function given at construction. Texts leave through CopiaTexto as zero-filled fields,
 * and dates travel through DiaDeIso and IsoDeDia. LeColuna drains a statement already bound by its
 * caller and resets it before and after, so it can run again.
 */
#include "suite/standin/servico.h"

#include <cstdio>
#include <cstring>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "suite/suite_results.h"

namespace qv::suite {

HRESULT CFabrica::QueryInterface(const IID& iid, void** objeto) {
  if (objeto == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *objeto = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *objeto = nullptr;
  return E_NOINTERFACE;
}

ULONG CFabrica::Release() {
  // The new count is held in a local because the member is gone after delete this.
  const ULONG restam = --referencias_;
  if (restam == 0) delete this;
  return restam;
}

HRESULT CFabrica::CreateInstance(IUnknown* externo, const IID& iid, void** objeto) {
  if (objeto == nullptr) return E_POINTER;
  *objeto = nullptr;
  if (externo != nullptr) return CLASS_E_NOAGGREGATION;
  return cria_(iid, objeto);
}

void CopiaTexto(char* campo, size_t tamanho, std::string_view utf8) {
  if (tamanho == 0) return;
  const std::string texto = qv::text::Utf8ToCp1252(utf8);
  const size_t copia = texto.size() < tamanho - 1 ? texto.size() : tamanho - 1;
  std::memcpy(campo, texto.data(), copia);
  // Zeroing the rest leaves at least one NUL: with tamanho 5, a 7-byte text copies 4 bytes and
  // clears 1.
  std::memset(campo + copia, 0, tamanho - copia);
}

uint16_t DiaDeIso(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return 0;
  unsigned valores[3] = {0, 0, 0};
  const size_t inicio[3] = {0, 5, 8};
  const size_t largura[3] = {4, 2, 2};
  for (int parte = 0; parte < 3; ++parte) {
    for (size_t i = 0; i < largura[parte]; ++i) {
      const char c = iso[inicio[parte] + i];
      if (c < '0' || c > '9') return 0;
      valores[parte] = valores[parte] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  // "2024-03-15" arrives here as valores {2024, 3, 15}; so far its form has been checked, not
  // whether the day exists.
  return DiaParaNumero(static_cast<uint16_t>(valores[2]), static_cast<uint16_t>(valores[1]),
                       static_cast<uint16_t>(valores[0]));
}

std::string IsoDeDia(uint16_t dia) {
  uint16_t d = 0, m = 0, a = 0;
  NumeroParaDia(dia, &d, &m, &a);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04u-%02u-%02u", static_cast<unsigned>(a),
                static_cast<unsigned>(m), static_cast<unsigned>(d));
  return texto;
}

HRESULT LeColuna(CComando& c, std::vector<uint32_t>& valores) {
  valores.clear();
  c.Reinicia();  // keeps the bound values
  int rc;
  while ((rc = c.Passo()) == SQLITE_ROW) valores.push_back(static_cast<uint32_t>(c.Inteiro(0)));
  c.Reinicia();
  if (rc == SQLITE_DONE) return S_OK;
  valores.clear();
  return QVDB_E_BANCO;
}

}  // namespace qv::suite
