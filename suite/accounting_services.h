// The accounting services the generators call: entries, balances and the
// company period. Interfaces of outside COM servers, declared as abstract
// classes whose operations come in method-table order; the comment after each
// operation is its slot (QueryInterface = 0). Slots the system never calls
// are placeholders (slots.h), so every slot number holds.
//
// Every operation returns a 32-bit status: S_OK, or a failure of
// suite_results.h / hresult.h. A service is opened once, with the session
// values, before any other call; it reads the company as it stood at that
// moment until it is released. One thread at a time per object.
//
//   ComPtr<IQVCN_Lancamento> lancamentos;
//   HRESULT hr = CoCreateInstance(CLSID_QVCN_Lancamento, nullptr, CLSCTX_SERVER,
//                                 IID_IQVCN_Lancamento, lancamentos.ReceiveVoid());
//   if (SUCCEEDED(hr)) hr = lancamentos->Abre(empresa, usuario, sessao);
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_accounting.h"
#include "suite/slots.h"
#include "suite/suite_ids.h"

// Entries service. Entries are listed for a range of days, in the order the
// journal files print them (date, then key), and read one at a time by key.
class IQVCN_Lancamento : public IUnknown {
 public:
  // Ends the work on a month begun with PreparaMes.
  virtual HRESULT EncerraMes() = 0;  // slot 3

  // clang-format off
  QV_SLOT_RESERVADO(04);
  // clang-format on

  // Announces the month whose entries are about to be read.
  virtual HRESULT PreparaMes(uint16_t mes) = 0;  // slot 5
  // Lists the entries dated from dia_inicial to dia_final (day numbers) and
  // answers how many there are; ListaLancamentos hands out the keys.
  virtual HRESULT ContaLancamentos(uint16_t dia_inicial, uint16_t dia_final,
                                   uint32_t* quantidade) = 0;  // slot 6
  // Copies the first `quantidade` keys of the last list into `chaves`; slots
  // beyond the list are set to 0. Without a list the list is empty.
  virtual HRESULT ListaLancamentos(uint32_t quantidade, uint32_t* chaves) = 0;  // slot 7
  // Opens the service for a company.
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 8

  // clang-format off
  QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11); QV_SLOT_RESERVADO(12);
  QV_SLOT_RESERVADO(13); QV_SLOT_RESERVADO(14); QV_SLOT_RESERVADO(15); QV_SLOT_RESERVADO(16);
  QV_SLOT_RESERVADO(17); QV_SLOT_RESERVADO(18); QV_SLOT_RESERVADO(19); QV_SLOT_RESERVADO(20);
  QV_SLOT_RESERVADO(21); QV_SLOT_RESERVADO(22); QV_SLOT_RESERVADO(23); QV_SLOT_RESERVADO(24);
  QV_SLOT_RESERVADO(25); QV_SLOT_RESERVADO(26); QV_SLOT_RESERVADO(27); QV_SLOT_RESERVADO(28);
  QV_SLOT_RESERVADO(29); QV_SLOT_RESERVADO(30); QV_SLOT_RESERVADO(31); QV_SLOT_RESERVADO(32);
  QV_SLOT_RESERVADO(33); QV_SLOT_RESERVADO(34); QV_SLOT_RESERVADO(35); QV_SLOT_RESERVADO(36);
  QV_SLOT_RESERVADO(37); QV_SLOT_RESERVADO(38); QV_SLOT_RESERVADO(39); QV_SLOT_RESERVADO(40);
  QV_SLOT_RESERVADO(41); QV_SLOT_RESERVADO(42); QV_SLOT_RESERVADO(43); QV_SLOT_RESERVADO(44);
  QV_SLOT_RESERVADO(45);
  // clang-format on

  // The entry's complement, lines separated by LF; *complemento receives a
  // new string the caller frees (an empty one when there is none).
  virtual HRESULT LeComplemento(BSTR* complemento, uint16_t mes, uint32_t chave) = 0;  // slot 46

  // clang-format off
  QV_SLOT_RESERVADO(47); QV_SLOT_RESERVADO(48); QV_SLOT_RESERVADO(49); QV_SLOT_RESERVADO(50);
  QV_SLOT_RESERVADO(51);
  // clang-format on

  // Fills the whole record of the entry with key `chave`; the month is not
  // needed to find it (keys are unique in the company).
  virtual HRESULT LeLancamentoMes(uint32_t chave, uint16_t mes,
                                  _REG_LANCAMENTOPS* registro) = 0;  // slot 52

  // clang-format off
  QV_SLOT_RESERVADO(53);
  // clang-format on

  virtual HRESULT LeLancamento(uint32_t chave, _REG_LANCAMENTOPS* registro) = 0;  // slot 54

 protected:
  ~IQVCN_Lancamento() = default;
};

// Balances service.
class IQVCN_Saldo : public IUnknown {
 public:
  // clang-format off
  QV_SLOT_RESERVADO(03);
  // clang-format on

  // Opens the service for a company; `opcao` is 0.
  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao,
                       int32_t opcao) = 0;  // slot 4

  // clang-format off
  QV_SLOT_RESERVADO(05); QV_SLOT_RESERVADO(06); QV_SLOT_RESERVADO(07); QV_SLOT_RESERVADO(08);
  QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11); QV_SLOT_RESERVADO(12);
  QV_SLOT_RESERVADO(13); QV_SLOT_RESERVADO(14); QV_SLOT_RESERVADO(15); QV_SLOT_RESERVADO(16);
  QV_SLOT_RESERVADO(17); QV_SLOT_RESERVADO(18); QV_SLOT_RESERVADO(19); QV_SLOT_RESERVADO(20);
  QV_SLOT_RESERVADO(21); QV_SLOT_RESERVADO(22); QV_SLOT_RESERVADO(23); QV_SLOT_RESERVADO(24);
  QV_SLOT_RESERVADO(25); QV_SLOT_RESERVADO(26); QV_SLOT_RESERVADO(27); QV_SLOT_RESERVADO(28);
  QV_SLOT_RESERVADO(29); QV_SLOT_RESERVADO(30); QV_SLOT_RESERVADO(31); QV_SLOT_RESERVADO(32);
  QV_SLOT_RESERVADO(33); QV_SLOT_RESERVADO(34); QV_SLOT_RESERVADO(35); QV_SLOT_RESERVADO(36);
  QV_SLOT_RESERVADO(37); QV_SLOT_RESERVADO(38); QV_SLOT_RESERVADO(39); QV_SLOT_RESERVADO(40);
  QV_SLOT_RESERVADO(41);
  // clang-format on

  // One record per account that is not a title account ('T') and has a
  // balance before dia_inicial or an entry from dia_inicial to dia_final, in
  // chart order, into `saldos` (room for `capacidade`); *quantidade receives
  // the number filled. S_FALSE when more accounts qualified than there was
  // room for (the first `capacidade` are given); DISP_E_OVERFLOW when a total
  // does not fit a currency value. `opcao` is 0.
  virtual HRESULT LeSaldos(uint16_t dia_inicial, uint16_t dia_final, uint32_t capacidade,
                           uint32_t* quantidade, REG_SALDO_IN68_PS* saldos,
                           int32_t opcao) = 0;  // slot 42

 protected:
  ~IQVCN_Saldo() = default;
};

// Company-period service: the days for which the company may generate files.
class IQVDF_PeriodoEmpresa : public IUnknown {
 public:
  // clang-format off
  QV_SLOT_RESERVADO(03); QV_SLOT_RESERVADO(04); QV_SLOT_RESERVADO(05); QV_SLOT_RESERVADO(06);
  // clang-format on

  // Day number of the first / last day of the company's period.
  virtual HRESULT LeDataInicial(uint16_t* dia) = 0;  // slot 7
  virtual HRESULT LeDataFinal(uint16_t* dia) = 0;    // slot 8

  // clang-format off
  QV_SLOT_RESERVADO(09); QV_SLOT_RESERVADO(10); QV_SLOT_RESERVADO(11); QV_SLOT_RESERVADO(12);
  QV_SLOT_RESERVADO(13); QV_SLOT_RESERVADO(14);
  // clang-format on

  // 1 when the company numbers its entries, else 0.
  virtual HRESULT LeNumeraLancamentos(int32_t* numera) = 0;  // slot 15

  // clang-format off
  QV_SLOT_RESERVADO(16); QV_SLOT_RESERVADO(17); QV_SLOT_RESERVADO(18); QV_SLOT_RESERVADO(19);
  QV_SLOT_RESERVADO(20);
  // clang-format on

  virtual HRESULT Abre(BSTR empresa, uint16_t usuario, int32_t sessao) = 0;  // slot 21

  // clang-format off
  QV_SLOT_RESERVADO(22);
  // clang-format on

  // Makes the period ready for reading; S_OK once the service is open.
  virtual HRESULT Prepara() = 0;  // slot 23

 protected:
  ~IQVDF_PeriodoEmpresa() = default;
};
