// CRotasIN: the routes CBaseINMestre hands its methods to, one operation per
// route: the generators of GeraArquivos / GeraArquivos86, the layout writers
// of GeraLeiaute, the receipt of GeraAcompanhamento and the dump of GeraDump.
//
// This is only the interface. The core sits below the generators and never
// names one: the program's routes, where each operation builds its module's
// writer (CINContabilidade, CINFinanceiro, CINPXEscritaFiscal, CINEstoque,
// CINPatrimonial) over the core object, are CRotasLavro, where lavro is wired
// together (server/com/rotas_lavro.h). Tests implement it to see what a route
// hands on (server/core/rotas_test_util.h).
//
// The routing rules (which module and version reach which operation, which
// results are discarded) live in CBaseINMestre, not here. Called on the
// thread that calls the core object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/bstr.h"
#include "platform/error/hresult.h"

// The tax-book index fiscal.dat lists more files than one reply of the
// server can carry.
inline constexpr HRESULT QVEF_E_INDICE_GRANDE = MakeHResult(0x80040320u);

class CBaseINMestre;

class CRotasIN {
 public:
  virtual ~CRotasIN() = default;

  // GeraArquivos / GeraArquivos86. The outs are the caller's; a generator
  // sets them to strings the caller frees.

  // "CN", version 86: IN86 accounting files.
  virtual HRESULT ContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t arquivo_unico) = 0;
  // "CN", version 68: IN68 accounting files; the routing passes 0 as the
  // single-file flag.
  virtual HRESULT ContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t arquivo_unico) = 0;
  // "FN", version 86: IN86 financial files.
  virtual HRESULT FinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                 BSTR* arquivos, int32_t variante_in86) = 0;
  // "FN", version 68: IN68 financial files.
  virtual HRESULT FinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                 BSTR* arquivos) = 0;
  // "EF": the tax-book file list of fiscal.dat, name and description each
  // followed by a carriage return; QVEF_E_INDICE_GRANDE when it would not
  // fit one reply.
  virtual HRESULT ListaEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                     BSTR* arquivos, int32_t variante_in86) = 0;
  // "ES": inventory files of one branch.
  virtual HRESULT Estoque(CBaseINMestre& base, uint16_t filial, const std::string& modulo,
                          uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                          BSTR* arquivos) = 0;

  // GeraLeiaute. `relatorio` is the report file name the client gave.

  virtual HRESULT LeiauteContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio, int32_t arquivo_unico) = 0;
  virtual HRESULT LeiauteContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio) = 0;
  virtual HRESULT LeiauteFinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final,
                                        const std::string& relatorio) = 0;
  virtual HRESULT LeiauteFinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final,
                                        const std::string& relatorio) = 0;
  virtual HRESULT LeiauteEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                       uint16_t mes_inicial, uint16_t mes_final,
                                       const std::string& relatorio) = 0;
  virtual HRESULT LeiauteEstoque(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final,
                                 const std::string& relatorio) = 0;
  virtual HRESULT LeiautePatrimonial(CBaseINMestre& base, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final,
                                     const std::string& relatorio) = 0;

  // GeraAcompanhamento and GeraDump, for every module.

  virtual HRESULT Acompanhamento(CBaseINMestre& base, const std::string& modulo,
                                 uint16_t mes_inicial, uint16_t mes_final,
                                 const std::string& relatorio, int32_t arquivo_unico) = 0;
  virtual HRESULT Dump(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                       uint16_t mes_final, const std::string& relatorio, int32_t arquivo_unico) = 0;
};
