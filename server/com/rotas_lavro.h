// CRotasLavro: the routes of lavro, where each operation of CRotasIN meets
// its writer. An operation builds a fresh writer object of the module's class
// (CINContabilidade, CINFinanceiro, CINPXEscritaFiscal, CINEstoque,
// CINPatrimonial, CINAcompanhamento, CINDump), gives it the core object as
// its context, calls it and destroys it before returning.
//
// This is the one place above both the core and the generators: the core
// routes through the CRotasIN interface and the generators read the core, so
// neither names the other's library. Called on the thread that calls the
// core object; holds no state. A test may derive from it to replace one route.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/bstr.h"
#include "platform/error/hresult.h"
#include "server/core/rotas_in.h"

class CRotasLavro : public CRotasIN {
 public:
  // The routes of this program, for every QVIN_Mestre object.
  static CRotasLavro& Padrao();

  HRESULT ContabilidadeIN86(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                            uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                            int32_t arquivo_unico) override;
  HRESULT ContabilidadeIN68(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                            uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                            int32_t arquivo_unico) override;
  HRESULT FinanceiroIN86(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                         uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                         int32_t variante_in86) override;
  HRESULT FinanceiroIN68(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                         uint16_t mes_final, BSTR* diretorio, BSTR* arquivos) override;
  HRESULT ListaEscritaFiscal(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                             uint16_t mes_final, BSTR* diretorio, BSTR* arquivos,
                             int32_t variante_in86) override;
  HRESULT Estoque(CBaseINMestre& base, uint16_t filial, const std::string& modulo,
                  uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                  BSTR* arquivos) override;

  HRESULT LeiauteContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                   uint16_t mes_inicial, uint16_t mes_final,
                                   const std::string& relatorio, int32_t arquivo_unico) override;
  HRESULT LeiauteContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                   uint16_t mes_inicial, uint16_t mes_final,
                                   const std::string& relatorio) override;
  HRESULT LeiauteFinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                uint16_t mes_inicial, uint16_t mes_final,
                                const std::string& relatorio) override;
  HRESULT LeiauteFinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                uint16_t mes_inicial, uint16_t mes_final,
                                const std::string& relatorio) override;
  HRESULT LeiauteEscritaFiscal(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                               uint16_t mes_final, const std::string& relatorio) override;
  HRESULT LeiauteEstoque(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                         uint16_t mes_final, const std::string& relatorio) override;
  HRESULT LeiautePatrimonial(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                             uint16_t mes_final, const std::string& relatorio) override;

  HRESULT Acompanhamento(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                         uint16_t mes_final, const std::string& relatorio,
                         int32_t arquivo_unico) override;
  HRESULT Dump(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
               uint16_t mes_final, const std::string& relatorio, int32_t arquivo_unico) override;
};
