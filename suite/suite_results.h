// The results of the suite's data services and of the company importer, in
// the HRESULT space of interface-defined codes (0x8004xxxx), kept clear of
// the codes the generators use (0x8004023D to 0x80040268).
//
// A service answers S_OK, S_FALSE where its header says so (an answer cut to
// the caller's array), E_POINTER / E_INVALIDARG for a bad argument, or one of
// the codes below. Header-only; any thread.
#pragma once

#include "platform/error/hresult.h"

// The company code names no company: no key SOFTWARE\Corvena\Empresas\<code>,
// no value "Banco" in it, or a code that cannot name a key.
inline constexpr HRESULT QVDB_E_EMPRESA = MakeHResult(0x80041001u);
// The company's database cannot be opened or read.
inline constexpr HRESULT QVDB_E_BANCO = MakeHResult(0x80041002u);
// The registry file could not be read (corrupt or unreadable), so whether
// the company exists is not known; ProblemaDoRegistro() names the file and
// the line.
inline constexpr HRESULT QVDB_E_REGISTRO = MakeHResult(0x80041006u);
// The database was written by a version of the suite this one does not know.
inline constexpr HRESULT QVDB_E_VERSAO = MakeHResult(0x80041003u);
// A call that needs an open service came before the service was opened.
inline constexpr HRESULT QVDB_E_NAO_ABERTO = MakeHResult(0x80041004u);
// No record has the key or code asked for.
inline constexpr HRESULT QVDB_E_NAO_ENCONTRADO = MakeHResult(0x80041005u);

// Importer: the JSON file cannot be read.
inline constexpr HRESULT QVIMP_E_ARQUIVO = MakeHResult(0x80041101u);
// Importer: the description is refused; the message names the JSON path.
inline constexpr HRESULT QVIMP_E_DADOS = MakeHResult(0x80041102u);
// Importer: the company exists and replacing it was not asked for.
inline constexpr HRESULT QVIMP_E_EXISTE = MakeHResult(0x80041103u);
// Importer: the company could not be written (disk, database, registry);
// nothing of it was left behind.
inline constexpr HRESULT QVIMP_E_GRAVACAO = MakeHResult(0x80041104u);
// Importer: the company is in use (a generation, a report or another import
// holds it); nothing was changed.
inline constexpr HRESULT QVIMP_E_EM_USO = MakeHResult(0x80041105u);

// What each result means, for people: TextoResultadoSuite and
// DescreveResultado (common/env/result_text.h), the one table every program
// reports them by.
