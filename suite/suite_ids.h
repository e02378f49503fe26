// The class and interface identifiers of the suite's data services, all in
// one place. A service is created with CoCreateInstance(CLSID_..., nullptr,
// CLSCTX_SERVER, IID_..., ...); the in-process stand-ins of suite/standin
// register their class objects under these CLSIDs.
//
// The suite pairs every class with its interface by one rule: the IID is the
// CLSID with the first group less one ({AD32C2F0-...} / {AD32C2EF-...}). The
// one pair no caller names in full, the CFRT register, follows that rule.
//
// Constants only; any thread.
#pragma once

#include "platform/com/guid.h"

// Company service: the company's registered data.
inline constexpr CLSID CLSID_QVDF_Empresa =
    qv::com::MakeGuid("{0059B74E-85A6-11D1-8DC1-000001020723}");
inline constexpr IID IID_IQVDF_Empresa =
    qv::com::MakeGuid("{B3C3E5DE-E441-11D1-8890-00C02631850B}");

// Entries service: the journal entries of the accounting product.
inline constexpr CLSID CLSID_QVCN_Lancamento =
    qv::com::MakeGuid("{AD32C2F0-FBC1-11D1-B11B-0040C7089433}");
inline constexpr IID IID_IQVCN_Lancamento =
    qv::com::MakeGuid("{AD32C2EF-FBC1-11D1-B11B-0040C7089433}");

// Balances service: the balances of the accounts over a range of days.
inline constexpr CLSID CLSID_QVCN_Saldo =
    qv::com::MakeGuid("{28A60F4E-AEB1-11D1-906B-00C02631850B}");
inline constexpr IID IID_IQVCN_Saldo = qv::com::MakeGuid("{28A60F4D-AEB1-11D1-906B-00C02631850B}");

// Company-period service: the period the company may generate, and whether
// its entries are numbered.
inline constexpr CLSID CLSID_QVDF_PeriodoEmpresa =
    qv::com::MakeGuid("{F022FC7F-B786-11D1-8823-00C02631850B}");
inline constexpr IID IID_IQVDF_PeriodoEmpresa =
    qv::com::MakeGuid("{F022FC7E-B786-11D1-8823-00C02631850B}");

// Chart-of-accounts service, behind CConexaoPlano.
inline constexpr CLSID CLSID_QVDF_Plano =
    qv::com::MakeGuid("{A7975E90-693B-11D4-B05B-00A0C99213AC}");
inline constexpr IID IID_IQVDF_Plano = qv::com::MakeGuid("{A7975E8F-693B-11D4-B05B-00A0C99213AC}");

// History service: the standard histories, behind CConexaoHistorico.
inline constexpr CLSID CLSID_QVCN_Historico =
    qv::com::MakeGuid("{1BF7C16E-BCD6-11D1-B092-0040C708C616}");
inline constexpr IID IID_IQVCN_Historico =
    qv::com::MakeGuid("{1BF7C16D-BCD6-11D1-B092-0040C708C616}");

// Document-type service, behind CConexaoTipoDocumento.
inline constexpr CLSID CLSID_QVDF_Documento =
    qv::com::MakeGuid("{2DE9B56D-9A93-11D2-8F10-00A0C9DE5E2B}");
inline constexpr IID IID_IQVDF_Documento =
    qv::com::MakeGuid("{2DE9B56C-9A93-11D2-8F10-00A0C9DE5E2B}");

// Participant service, the CFRT register, behind CConexaoCFRT. The IID
// follows the suite's rule.
inline constexpr CLSID CLSID_QVDF_CFRT =
    qv::com::MakeGuid("{62EF3D2E-64E5-11D2-B63D-00A0C9B6FAC6}");
inline constexpr IID IID_IQVDF_CFRT = qv::com::MakeGuid("{62EF3D2D-64E5-11D2-B63D-00A0C9B6FAC6}");

// Services whose interfaces are declared with the generators that call them.
inline constexpr CLSID CLSID_QVFN_RecPag =  // bills
    qv::com::MakeGuid("{B249084E-AF79-11D2-B63D-00A0C9B6FAC6}");
inline constexpr IID IID_IQVFN_RecPag = qv::com::MakeGuid("{B249084D-AF79-11D2-B63D-00A0C9B6FAC6}");
inline constexpr CLSID CLSID_QVDF_ConsultaDocumento =  // document-type lookup
    qv::com::MakeGuid("{4A42CF64-8A56-11D4-B2B3-00A0C9B6FAC6}");
inline constexpr IID IID_IQVDF_ConsultaDocumento =
    qv::com::MakeGuid("{4A42CF63-8A56-11D4-B2B3-00A0C9B6FAC6}");
inline constexpr CLSID CLSID_QVES_Produto =  // products
    qv::com::MakeGuid("{B4931BE1-B475-11D2-A079-00A0C9B6FB26}");
inline constexpr IID IID_IQVES_Produto =
    qv::com::MakeGuid("{B4931BE0-B475-11D2-A079-00A0C9B6FB26}");
inline constexpr CLSID CLSID_QVES_Estoque =  // stock
    qv::com::MakeGuid("{50BB977B-B433-11D2-9425-00A0C9EC15B5}");
inline constexpr IID IID_IQVES_Estoque =
    qv::com::MakeGuid("{50BB977A-B433-11D2-9425-00A0C9EC15B5}");
inline constexpr CLSID CLSID_QVDF_Direitos =  // user rights
    qv::com::MakeGuid("{93B2A83E-315E-11D4-8391-00A0C9DE80D1}");
inline constexpr IID IID_IQVDF_Direitos =
    qv::com::MakeGuid("{93B2A83D-315E-11D4-8391-00A0C9DE80D1}");
inline constexpr CLSID CLSID_QVDF_Sessao =  // sessions
    qv::com::MakeGuid("{B2F706FE-7E3D-11D2-9FF1-00A0C9B6FB26}");
inline constexpr IID IID_IQVDF_Sessao = qv::com::MakeGuid("{B2F706FD-7E3D-11D2-9FF1-00A0C9B6FB26}");
inline constexpr CLSID CLSID_QVPX_Fiscal =  // PX Fiscal
    qv::com::MakeGuid("{1A67BD82-6F91-11D4-B294-00D0092E43CF}");
inline constexpr IID IID_IQVPX_Fiscal = qv::com::MakeGuid("{1A67BD81-6F91-11D4-B294-00D0092E43CF}");
inline constexpr CLSID CLSID_QVPX_Patrimonio =  // PX Patrimonial (its own pair, no rule)
    qv::com::MakeGuid("{A0EF4E62-7ADF-4047-84AC-3249CFFB8668}");
inline constexpr IID IID_IQVPX_Patrimonio =
    qv::com::MakeGuid("{C7DBB753-E1E2-48D1-BDB0-9B5D912DFBC4}");
