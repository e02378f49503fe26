/*
 * Turns each generation request from the core into one call on a concrete writer class and hands
 * that writer's HRESULT back unchanged. The choice of regulation (IN68 or IN86) is already made
 * when control arrives here: the caller picks the method, and for accounting and finance the
 * method picks the writer's matching entry point. Nothing is checked, converted or caught on the
 * way, so module text, months and output pointers reach the writer as the core gave them. The
 * routes share no data with each other; what a writer needs beyond its arguments it gets through
 * the core object.
 */
#include "server/com/rotas_lavro.h"

#include "server/core/acompanhamento.h"
#include "server/core/dump.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "server/generators/assets/in_patrimonial.h"
#include "server/generators/financial/in_financeiro.h"
#include "server/generators/inventory/in_estoque.h"
#include "server/generators/taxbook/in_px_escrita_fiscal.h"

// Each route builds its module's writer over the core object, calls it and
// destroys it before it returns.

CRotasLavro& CRotasLavro::Padrao() {
  // Built on the first call, and the language makes that first call safe from several threads at
  // once. One instance can serve every object because the class has no data members; a field added
  // here would be shared by all of them, while each object locks only its own mutex.
  static CRotasLavro rotas;
  return rotas;
}

// CINContabilidade, IN86 generator.
HRESULT CRotasLavro::ContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                       uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                       BSTR* arquivos, int32_t arquivo_unico) {
  // A local object, so its destructor runs after the result is computed and also when the call
  // throws. The exception itself passes on to the caller.
  CINContabilidade contabilidade(base);
  // The writer receives the caller's own BSTR pointers, so anything it stores there is seen
  // directly by the core.
  return contabilidade.GeraArquivos86(modulo, mes_inicial, mes_final, diretorio, arquivos,
                                      arquivo_unico);
}

// CINContabilidade, IN68 generator; the single-file flag does not reach it.
HRESULT CRotasLavro::ContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                       uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                       BSTR* arquivos, int32_t) {
  // The last parameter stays unnamed because the override must keep the signature of CRotasIN
  // although the value is dropped.
  CINContabilidade contabilidade(base);
  return contabilidade.GeraArquivos(modulo, mes_inicial, mes_final, diretorio, arquivos);
}

// CINFinanceiro, IN86 generator.
// The single-file flag does not reach it: only the IN86 accounting has one.
HRESULT CRotasLavro::FinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos, int32_t) {
  CINFinanceiro financeiro(base);
  // Any value passed as the last argument, 0 or 1, gives the same call here.
  return financeiro.GeraArquivos86(modulo, mes_inicial, mes_final, diretorio, arquivos);
}

// CINFinanceiro, IN68 generator.
HRESULT CRotasLavro::FinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                    BSTR* arquivos) {
  CINFinanceiro financeiro(base);
  return financeiro.GeraArquivos(modulo, mes_inicial, mes_final, diretorio, arquivos);
}

// CINPXEscritaFiscal, tax-book file list.
HRESULT CRotasLavro::ListaEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                                        BSTR* arquivos, int32_t variante_in86) {
  CINPXEscritaFiscal escrita_fiscal(base);
  // One entry point serves both variants, so the flag must be passed on; accounting and finance
  // have a separate method for each instead. An empty list with S_OK is a valid answer, as the
  // route test expects for "EF".
  return escrita_fiscal.GeraArquivos(modulo, mes_inicial, mes_final, diretorio, arquivos,
                                     variante_in86);
}

// CINEstoque, inventory generator.
HRESULT CRotasLavro::Estoque(CBaseINMestre& base, uint16_t filial, const std::string& modulo,
                             uint16_t mes_inicial, uint16_t mes_final, BSTR* diretorio,
                             BSTR* arquivos) {
  CINEstoque estoque(base);
  // The only route that carries a branch number. On failure the outputs may still be null: the
  // route test gets QVES_E_CRIA_PRODUTOS for branch 4 with both strings unset.
  return estoque.GeraArquivos(filial, modulo, mes_inicial, mes_final, diretorio, arquivos);
}

// CINContabilidade, IN86 layout.
HRESULT CRotasLavro::LeiauteContabilidadeIN86(CBaseINMestre& base, const std::string& modulo,
                                              uint16_t mes_inicial, uint16_t mes_final,
                                              const std::string& relatorio, int32_t arquivo_unico) {
  CINContabilidade contabilidade(base);
  // Layout routes have no output strings; `relatorio` goes in and only the HRESULT comes back.
  return contabilidade.GeraLeiaute86(modulo, mes_inicial, mes_final, relatorio, arquivo_unico);
}

// CINContabilidade, IN68 layout.
HRESULT CRotasLavro::LeiauteContabilidadeIN68(CBaseINMestre& base, const std::string& modulo,
                                              uint16_t mes_inicial, uint16_t mes_final,
                                              const std::string& relatorio) {
  CINContabilidade contabilidade(base);
  return contabilidade.GeraLeiaute(modulo, mes_inicial, mes_final, relatorio);
}

// CINFinanceiro, IN86 layout.
HRESULT CRotasLavro::LeiauteFinanceiroIN86(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio) {
  CINFinanceiro financeiro(base);
  return financeiro.GeraLeiaute86(modulo, mes_inicial, mes_final, relatorio);
}

// CINFinanceiro, IN68 layout.
HRESULT CRotasLavro::LeiauteFinanceiroIN68(CBaseINMestre& base, const std::string& modulo,
                                           uint16_t mes_inicial, uint16_t mes_final,
                                           const std::string& relatorio) {
  CINFinanceiro financeiro(base);
  return financeiro.GeraLeiaute(modulo, mes_inicial, mes_final, relatorio);
}

// CINPXEscritaFiscal, tax-book layout.
HRESULT CRotasLavro::LeiauteEscritaFiscal(CBaseINMestre& base, const std::string& modulo,
                                          uint16_t mes_inicial, uint16_t mes_final,
                                          const std::string& relatorio) {
  CINPXEscritaFiscal escrita_fiscal(base);
  return escrita_fiscal.GeraLeiaute(modulo, mes_inicial, mes_final, relatorio);
}

// CINEstoque, inventory layout.
HRESULT CRotasLavro::LeiauteEstoque(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final,
                                    const std::string& relatorio) {
  CINEstoque estoque(base);
  // Unlike the file route of the same class, the layout takes no branch.
  return estoque.GeraLeiaute(modulo, mes_inicial, mes_final, relatorio);
}

// CINPatrimonial, fixed-asset layout.
HRESULT CRotasLavro::LeiautePatrimonial(CBaseINMestre& base, const std::string& modulo,
                                        uint16_t mes_inicial, uint16_t mes_final,
                                        const std::string& relatorio) {
  // Fixed assets have a layout route only; no file-generating route here uses this class.
  CINPatrimonial patrimonial(base);
  return patrimonial.GeraLeiaute(modulo, mes_inicial, mes_final, relatorio);
}

// Receipt writer ("Relatório de Acompanhamento").
HRESULT CRotasLavro::Acompanhamento(CBaseINMestre& base, const std::string& modulo,
                                    uint16_t mes_inicial, uint16_t mes_final,
                                    const std::string& relatorio, int32_t arquivo_unico) {
  CINAcompanhamento acompanhamento(base);
  // The same writer class serves whichever module is asked for, so `modulo` is what tells it which
  // one to report on.
  return acompanhamento.Gera(modulo, mes_inicial, mes_final, relatorio, arquivo_unico);
}

// Dump writer.
HRESULT CRotasLavro::Dump(CBaseINMestre& base, const std::string& modulo, uint16_t mes_inicial,
                          uint16_t mes_final, const std::string& relatorio, int32_t arquivo_unico) {
  CINDump dump(base);
  // As with the receipt, the module is an argument and not a choice of class, and the single-file
  // flag is passed through.
  return dump.Gera(modulo, mes_inicial, mes_final, relatorio, arquivo_unico);
}
