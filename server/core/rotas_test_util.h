// A CRotasIN for tests: records what each route was handed and answers with
// a result (and, for the generators, outs) the test chose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "server/core/rotas_in.h"

namespace qv::testing {

// Keeps one entry per route call, so that a test can check afterwards which operation the routing
// chose and with which arguments. Each override forwards to one of two private recorders, Gerador
// for the routes with out strings and Relatorio for those given a report name. The recorder
// appends a ChamadaRota to the shared list, probes the company's lock while the call is still
// running, and returns the configured result. Set the result and the outs before the core object
// is called, and read the list after it.
struct ChamadaRota {
  std::string rota;  // the CRotasIN operation's name
  std::string modulo;
  uint16_t mes_inicial = 0;
  uint16_t mes_final = 0;
  // The recorders fill this struct by position, so the order of the fields must match their brace
  // lists; swapping two of the int32_t fields would still compile and record wrong values.
  int32_t arquivo_unico = -1;  // -1: the route takes none
  int32_t variante = -1;       // -1: the route takes none
  // Wider than the route's uint16_t, so -1 cannot be confused with a branch number: branch 65535
  // is recorded as 65535.
  int32_t filial = -1;         // -1: the route takes none
  std::string relatorio;
  std::string diretorio_empresa;  // of the core object it was given
  bool empresa_em_uso = false;    // the company's lock was held during the call
};

// Overrides every operation of CRotasIN, so no real writer runs. An operation added there without
// an override here would run the base class's version and leave no entry.
class RotasGravadas : public CRotasIN {
 public:
  // Read at the end of each call, so a test may change it between two calls; a failure set here is
  // still recorded as a call.
  HRESULT resultado = S_OK;      // what every route answers
  bool preenche_saidas = false;  // generators set the outs to the texts below
  std::string diretorio = "/gerados/";
  std::string arquivos = "CNLC0115.DAT\r";
  // In call order, and never cleared here: an object reused for a second scenario still holds the
  // entries of the first.
  std::vector<ChamadaRota> chamadas;

  HRESULT ContabilidadeIN86(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                            uint16_t fim, BSTR* d, BSTR* a, int32_t unico) override {
    return Gerador(base, "ContabilidadeIN86", modulo, ini, fim, d, a, unico, -1, -1);
  }
  // Records the flag although this version has no choice of its own to make, so a test can tell
  // the 0 that the routing passes from the -1 of a route without the flag.
  HRESULT ContabilidadeIN68(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                            uint16_t fim, BSTR* d, BSTR* a, int32_t unico) override {
    return Gerador(base, "ContabilidadeIN68", modulo, ini, fim, d, a, unico, -1, -1);
  }
  HRESULT FinanceiroIN86(CBaseINMestre& base, const std::string& modulo, uint16_t ini, uint16_t fim,
                         BSTR* d, BSTR* a, int32_t variante) override {
    return Gerador(base, "FinanceiroIN86", modulo, ini, fim, d, a, -1, variante, -1);
  }
  // Takes neither flag nor variant, so all three optional numbers are recorded as -1.
  HRESULT FinanceiroIN68(CBaseINMestre& base, const std::string& modulo, uint16_t ini, uint16_t fim,
                         BSTR* d, BSTR* a) override {
    return Gerador(base, "FinanceiroIN68", modulo, ini, fim, d, a, -1, -1, -1);
  }
  HRESULT ListaEscritaFiscal(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                             uint16_t fim, BSTR* d, BSTR* a, int32_t variante) override {
    return Gerador(base, "ListaEscritaFiscal", modulo, ini, fim, d, a, -1, variante, -1);
  }
  // The one route with a branch: filial 3 is recorded as 3, with flag and variant at -1.
  HRESULT Estoque(CBaseINMestre& base, uint16_t filial, const std::string& modulo, uint16_t ini,
                  uint16_t fim, BSTR* d, BSTR* a) override {
    return Gerador(base, "Estoque", modulo, ini, fim, d, a, -1, -1, filial);
  }

  HRESULT LeiauteContabilidadeIN86(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                                   uint16_t fim, const std::string& r, int32_t unico) override {
    return Relatorio(base, "LeiauteContabilidadeIN86", modulo, ini, fim, r, unico);
  }
  HRESULT LeiauteContabilidadeIN68(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                                   uint16_t fim, const std::string& r) override {
    return Relatorio(base, "LeiauteContabilidadeIN68", modulo, ini, fim, r, -1);
  }
  HRESULT LeiauteFinanceiroIN86(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                                uint16_t fim, const std::string& r) override {
    return Relatorio(base, "LeiauteFinanceiroIN86", modulo, ini, fim, r, -1);
  }
  HRESULT LeiauteFinanceiroIN68(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                                uint16_t fim, const std::string& r) override {
    return Relatorio(base, "LeiauteFinanceiroIN68", modulo, ini, fim, r, -1);
  }
  HRESULT LeiauteEscritaFiscal(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                               uint16_t fim, const std::string& r) override {
    return Relatorio(base, "LeiauteEscritaFiscal", modulo, ini, fim, r, -1);
  }
  HRESULT LeiauteEstoque(CBaseINMestre& base, const std::string& modulo, uint16_t ini, uint16_t fim,
                         const std::string& r) override {
    return Relatorio(base, "LeiauteEstoque", modulo, ini, fim, r, -1);
  }
  HRESULT LeiautePatrimonial(CBaseINMestre& base, const std::string& modulo, uint16_t ini,
                             uint16_t fim, const std::string& r) override {
    return Relatorio(base, "LeiautePatrimonial", modulo, ini, fim, r, -1);
  }
  HRESULT Acompanhamento(CBaseINMestre& base, const std::string& modulo, uint16_t ini, uint16_t fim,
                         const std::string& r, int32_t unico) override {
    return Relatorio(base, "Acompanhamento", modulo, ini, fim, r, unico);
  }
  HRESULT Dump(CBaseINMestre& base, const std::string& modulo, uint16_t ini, uint16_t fim,
               const std::string& r, int32_t unico) override {
    return Relatorio(base, "Dump", modulo, ini, fim, r, unico);
  }

 private:
  // Only declared here, because the bodies call methods of CBaseINMestre, which is just a forward
  // declaration until its header is included further down.
  HRESULT Gerador(CBaseINMestre& base, const char* rota, const std::string& modulo, uint16_t ini,
                  uint16_t fim, BSTR* d, BSTR* a, int32_t unico, int32_t variante, int32_t filial);
  HRESULT Relatorio(CBaseINMestre& base, const char* rota, const std::string& modulo, uint16_t ini,
                    uint16_t fim, const std::string& r, int32_t unico);
};

}  // namespace qv::testing

#include "common/env/trava_empresa.h"
#include "server/core/base_in_mestre.h"

namespace qv::testing {

// Whether someone holds the lock of the core object's company: then it
// cannot be taken alone.
inline bool EmpresaEmUso(const CBaseINMestre& base) {
  // A local lock object separate from the one the core object may hold. The probe asks for
  // exclusive access, so a shared holder also makes it fail, and the result does not say who the
  // holder is.
  CTravaEmpresa trava;
  return !trava.TentaExclusiva(base.Empresa());
}

inline HRESULT RotasGravadas::Gerador(CBaseINMestre& base, const char* rota,
                                      const std::string& modulo, uint16_t ini, uint16_t fim,
                                      BSTR* d, BSTR* a, int32_t unico, int32_t variante,
                                      int32_t filial) {
  // Recorded before the outs are touched. The lock is probed here, inside the route, because after
  // the return the core object may already have released it.
  chamadas.push_back(
      {rota, modulo, ini, fim, unico, variante, filial, "", base.Diretorio(), EmpresaEmUso(base)});
  // Independent of resultado: a test can pair a failure with filled outs, or S_OK with outs left
  // exactly as the caller passed them. When filling, both pointers must be valid, and each call
  // makes new strings that the caller frees.
  if (preenche_saidas) {
    *d = qv::com::Cp1252ToBstr(diretorio);
    *a = qv::com::Cp1252ToBstr(arquivos);
  }
  return resultado;
}

inline HRESULT RotasGravadas::Relatorio(CBaseINMestre& base, const char* rota,
                                        const std::string& modulo, uint16_t ini, uint16_t fim,
                                        const std::string& r, int32_t unico) {
  // The two -1 values are variant and branch, which no report route takes; unico is -1 too unless
  // the route has the flag.
  chamadas.push_back(
      {rota, modulo, ini, fim, unico, -1, -1, r, base.Diretorio(), EmpresaEmUso(base)});
  return resultado;
}

}  // namespace qv::testing
