// CRotasIN: the module writers that CBaseINMestre routes its methods to, one
// operation per route: the generators of GeraArquivos / GeraArquivos86, the
// layout writers of GeraLeiaute, the receipt of GeraAcompanhamento and the
// dump of GeraDump.
//
// Each operation of this class is where its route meets its writer: it
// builds a fresh writer object of the module's class (CINContabilidade,
// CINFinanceiro, CINPXEscritaFiscal, CINEstoque, CINPatrimonial), gives it the
// core object as its context, calls it and destroys it before returning.
//
// The routing rules (which module and version reach which operation, which
// results are discarded) live in CBaseINMestre, not here. Tests derive from
// this class to see what a route hands on. Called on the thread that calls
// the core object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

class CBaseINMestre;

class CRotasIN {
 public:
  virtual ~CRotasIN() = default;

  // The routes of this program: the real writers.
  static CRotasIN& Padrao();

  // GeraArquivos / GeraArquivos86. The outs are the caller's; a generator
  // sets them to strings the caller frees.

  // "CN", version 86: IN86 accounting files.
  virtual HRESULT ContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t arquivo_unico);
  // "CN", version 68: IN68 accounting files; the routing passes 0 as the
  // single-file flag.
  virtual HRESULT ContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t arquivo_unico);
  // "FN", version 86: IN86 financial files.
  virtual HRESULT FinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                 BSTR* arquivos, int32_t variante_in86);
  // "FN", version 68: IN68 financial files.
  virtual HRESULT FinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                 BSTR* arquivos);
  // "EF": the tax-book file list of fiscal.dat, name and description each
  // followed by a carriage return.
  virtual HRESULT ListaEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                     BSTR* arquivos, int32_t variante_in86);
  // "ES": inventory files of one branch.
  virtual HRESULT Estoque(CBaseINMestre& base, uint16_t filial, const std::string& modulo,
                          uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                          BSTR* arquivos);

  // GeraLeiaute. `relatorio` is the report file name the client gave.

  virtual HRESULT LeiauteContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio, int32_t arquivo_unico);
  virtual HRESULT LeiauteContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio);
  virtual HRESULT LeiauteFinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final,
                                        const std::string& relatorio);
  virtual HRESULT LeiauteFinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final,
                                        const std::string& relatorio);
  virtual HRESULT LeiauteEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                       uint16_t mes_inicial, uint16_t mes_final,
                                       const std::string& relatorio);
  virtual HRESULT LeiauteEstoque(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final,
                                 const std::string& relatorio);
  virtual HRESULT LeiautePatrimonial(CBaseINMestre& base, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final,
                                     const std::string& relatorio);

  // GeraAcompanhamento and GeraDump, for every module.

  virtual HRESULT Acompanhamento(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final,
                                 const std::string& relatorio, int32_t arquivo_unico);
  virtual HRESULT Dump(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                       uint16_t mes_final, const std::string& relatorio, int32_t arquivo_unico);
};
