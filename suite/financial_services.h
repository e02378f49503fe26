// The financial services the financial generators call: the bills service
// (bills receivable and payable, their positions and their settlements) and
// the document-type lookup service (also called by the stock generator).
// Interfaces of outside COM servers, declared as abstract classes whose
// operations come in method-table order; the comment after each operation
// is its slot (QueryInterface = 0).
//
// Every operation returns S_OK, S_FALSE where its comment says so, or a
// failure (suite_results.h, hresult.h). A service is opened once before any
// other call and reads the company as it stood then until it is released.
// One thread at a time per object.
//
//   ComPtr<IQVFN_RecPag> titulos;
//   HRESULT hr = CoCreateInstance(CLSID_QVFN_RecPag, nullptr, CLSCTX_SERVER,
//                                 IID_IQVFN_RecPag, titulos.ReceiveVoid());
//   if (SUCCEEDED(hr)) hr = titulos->Abre(empresa, usuario, sessao);
//   int32_t n = 0;
//   if (SUCCEEDED(hr)) hr = titulos->ConsultaPeriodo(vazio, primeiro, ultimo, 0, 0, l, &n);
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_financial.h"
#include "suite/suite_ids.h"

// Bills service. A period query makes the list of bills that later calls
// hand out by position; settlements are asked for bill by bill.
class IQVFN_RecPag : public IUnknown {
 public:
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 3
  // Lists the bills whose entry date lies from dia_inicial to dia_final (day
  // numbers), in the order of their positions (month, then sequence), and
  // answers how many there are. `selecao` "" or "T" takes every bill, "R"
  // the receivable ones, "P" the payable ones; `situacao` is "L" (every bill
  // as entered); `opcao1` and `opcao2` are 0. Other values are E_INVALIDARG.
  virtual HRESULT ConsultaPeriodo(BSTR selecao, uint16_t dia_inicial, uint16_t dia_final,
                                  int32_t opcao1, int32_t opcao2, BSTR situacao,
                                  int32_t* quantidade) = 0;  // slot 4
  // Makes ready for the reads after a query or a settlement filter; S_OK
  // once the service is open.
  virtual HRESULT Prepara() = 0;  // slot 5
  // Copies the positions of the first `quantidade` bills of the last list
  // into `posicoes`; entries beyond the list are zero. Without a query the
  // list is empty.
  virtual HRESULT LePosicoes(int32_t quantidade, tagREG_POSRECPAGPS* posicoes) = 0;  // slot 6
  // Fills one bill record per position. A position that names no bill
  // leaves its record zero and the call answers QVDB_E_NAO_ENCONTRADO after
  // filling the others.
  virtual HRESULT LeTitulos(int32_t quantidade, const tagREG_POSRECPAGPS* posicoes,
                            tagREG_RECPAGPS* titulos) = 0;  // slot 7
  // Fills the record of the bill at (mes, sequencia) and hands out its
  // complement (lines separated by CR LF; empty when it has none) as a new
  // COM string the caller frees; *complemento is null on failure.
  virtual HRESULT LeTitulo(int32_t sequencia, uint16_t mes, tagREG_RECPAGPS* titulo,
                           BSTR* complemento) = 0;  // slot 8
  // Restricts the settlements that slots 10 and 11 see to those dated from
  // iDiaInicial to iDiaFinal; cSituacao is 'L'. Another situation is
  // E_INVALIDARG and leaves the filter as it was. Until a filter is set every
  // settlement is seen.
  virtual HRESULT DefineFiltroBaixas(_REG_FILTROBAIXAPS filtro) = 0;  // slot 9
  // The number of settlements of the bill at (mes, sequencia) that the
  // filter lets through, and the number it has in all. A position that
  // names no bill is QVDB_E_NAO_ENCONTRADO.
  virtual HRESULT ContaBaixas(uint16_t mes, int32_t sequencia, uint16_t* quantidade,
                              uint16_t* total) = 0;  // slot 10
  // Copies the first `quantidade` settlements that the filter lets through,
  // in date order (then number), into `baixas`; entries beyond them are zero.
  virtual HRESULT LeBaixas(uint16_t mes, int32_t sequencia, uint16_t quantidade,
                           _REG_BAIXAPS* baixas) = 0;  // slot 11

 protected:
  ~IQVFN_RecPag() = default;
};

// The selections of the period query.
inline constexpr char kSelecaoTodos[] = "T";
inline constexpr char kSituacaoLancadaTexto[] = "L";

// Document-type lookup service: the document types with their series and
// fiscal model.
class IQVDF_ConsultaDocumento : public IUnknown {
 public:
  virtual HRESULT Abre(_REG_ABRECONSULTADOCPS abertura) = 0;  // slot 3
  // Fills the whole record of the document type with code `codigo`;
  // `opcao` is 0 (another value is E_INVALIDARG).
  virtual HRESULT LeDocumento(int32_t codigo, _REG_CONSULTADOCUMENTOPS* documento,
                              int32_t opcao) = 0;  // slot 4

 protected:
  ~IQVDF_ConsultaDocumento() = default;
};
