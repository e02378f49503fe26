// The register services behind the Tamblo connections (tamblo/conexoes.h):
// chart of accounts, standard histories, the CFRT register of participants
// and the document types. Interfaces of outside COM servers; the comment
// after each operation is its slot (QueryInterface = 0), placeholders keep
// the numbering (slots.h).
//
// Every operation returns S_OK or a failure (suite_results.h, hresult.h). A
// service is opened once before any other call and reads the company as it
// stood then until it is released. One thread at a time per object.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_accounting.h"
#include "suite/records_company.h"
#include "suite/slots.h"
#include "suite/suite_ids.h"

// Chart-of-accounts service. Accounts are keyed 1 to K; the chart order is
// their order of listing, independent of the keys.
class IQVDF_Plano : public IUnknown {
 public:
  // Opens the service for the record's company and chart ('C').
  virtual HRESULT Abre(_REG_ABREPLANOPS abertura) = 0;  // slot 3
  // Fills the whole record of the account with key `chave`.
  virtual HRESULT LeConta(uint32_t chave, _RegContaPS* conta) = 0;  // slot 4
  // The two preparatory calls of a reader that walks the chart by number;
  // S_OK once the service is open.
  virtual HRESULT PreparaContas() = 0;  // slot 5
  virtual HRESULT PreparaIndice() = 0;  // slot 6
  // One more than the highest account key: a reader that reads the keys
  // 1 while i < *quantidade sees every account.
  virtual HRESULT QuantidadeContas(uint32_t* quantidade) = 0;  // slot 7

  // clang-format off
  QV_SLOT_RESERVADO(08); QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11);
  QV_SLOT_RESERVADO(12); QV_SLOT_RESERVADO(13);
  // clang-format on

  // Lists the accounts the filter selects, in chart order, and answers how
  // many there are. Filter "X" selects every account (title accounts
  // included); any other is E_INVALIDARG. `opcao` is 0.
  virtual HRESULT ContaIndice(BSTR filtro, int32_t opcao, uint32_t* quantidade) = 0;  // slot 14
  // Copies the first `quantidade` entries of the last list (all accounts
  // when none was made) into `indice`; entries beyond the list are zero.
  virtual HRESULT LeIndice(uint32_t quantidade, _REGCON_INDEXPS* indice) = 0;  // slot 15

 protected:
  ~IQVDF_Plano() = default;
};

// The chart selector of the accounting chart.
inline constexpr char kPlanoContabil = 'C';

// History service: the standard histories of the accounting product.
class IQVCN_Historico : public IUnknown {
 public:
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 3
  // Fills the whole record of the history with code `codigo`.
  virtual HRESULT LeHistorico(int32_t codigo, _REG_HISTORICOPS* historico) = 0;  // slot 4

  // clang-format off
  QV_SLOT_RESERVADO(05); QV_SLOT_RESERVADO(06); QV_SLOT_RESERVADO(07); QV_SLOT_RESERVADO(08);
  QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11); QV_SLOT_RESERVADO(12);
  QV_SLOT_RESERVADO(13);
  // clang-format on

  // The codes in file order into `codigos` (room for *quantidade); on return
  // *quantidade holds the number written, which may be lower. The callers
  // pass inicio 0, ordem 1, filtro 0: every history in file order; other
  // values are E_INVALIDARG.
  virtual HRESULT ListaCodigos(int32_t inicio, int32_t ordem, int32_t filtro, int32_t* quantidade,
                               uint16_t* codigos) = 0;  // slot 14

  // clang-format off
  QV_SLOT_RESERVADO(15); QV_SLOT_RESERVADO(16);
  // clang-format on

  // The number of standard histories.
  virtual HRESULT ContaHistoricos(uint16_t* quantidade) = 0;  // slot 17

 protected:
  ~IQVCN_Historico() = default;
};

// Participant service: the CFRT register (customers, suppliers, ...).
class IQVDF_CFRT : public IUnknown {
 public:
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 3
  // Lists the participants of category `categoria` ("C", "F", "R" or "T";
  // lower case is taken as upper) in the order of the company's register
  // and answers how many there are; LeChaves hands out their keys. Selector
  // "X" takes every participant of the category; another is E_INVALIDARG.
  virtual HRESULT ContaCategoria(BSTR categoria, BSTR selecao,
                                 int32_t* quantidade) = 0;  // slot 4
  // Copies the next `quantidade` keys of the last list into `chaves`, going
  // on from where the previous call stopped; once the list runs out the
  // remaining entries are 0 and the answer is S_FALSE. Without a list every
  // entry is 0.
  virtual HRESULT LeChaves(int32_t quantidade, uint32_t* chaves) = 0;  // slot 5

  // clang-format off
  QV_SLOT_RESERVADO(06); QV_SLOT_RESERVADO(07);
  QV_SLOT_RESERVADO(08); QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11);
  QV_SLOT_RESERVADO(12); QV_SLOT_RESERVADO(13); QV_SLOT_RESERVADO(14); QV_SLOT_RESERVADO(15);
  QV_SLOT_RESERVADO(16); QV_SLOT_RESERVADO(17); QV_SLOT_RESERVADO(18); QV_SLOT_RESERVADO(19);
  QV_SLOT_RESERVADO(20); QV_SLOT_RESERVADO(21);
  // clang-format on

  // Fills one register entry per key; a key that names no participant
  // leaves its entry zero and the call answers QVDB_E_NAO_ENCONTRADO after
  // filling the others.
  virtual HRESULT LeRegistros(int32_t quantidade, const uint32_t* chaves,
                              _REG_CFRTPS* registros) = 0;  // slot 22

 protected:
  ~IQVDF_CFRT() = default;
};

// Document-type service.
class IQVDF_Documento : public IUnknown {
 public:
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 3
  // Fills the whole record of the document type with code `codigo`.
  virtual HRESULT LeDocumento(int32_t codigo, _REG_DOCUMENTOPS* documento) = 0;  // slot 4
  // Lists the document types the filter selects ("1": all) and answers how
  // many there are; ListaDocumentos hands them out.
  virtual HRESULT ContaDocumentos(BSTR filtro, uint16_t* quantidade) = 0;                  // slot 5
  virtual HRESULT ListaDocumentos(uint16_t quantidade, _REG_DOCUMENTOPS* documentos) = 0;  // slot 6

 protected:
  ~IQVDF_Documento() = default;
};
