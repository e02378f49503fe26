// The stand-in services of the suite, registered in this process's class
// table: the company, entries, balances, company-period, chart-of-accounts
// and history services, each under its CLSID (suite_ids.h) for the
// in-process context. They read the company's SQLite database, found through
// the registry value "Banco" of SOFTWARE\Corvena\Empresas\<code>.
//
//   if (FAILED(RegistraServicosSuite())) ...
//   // a test may now register a failing factory under CLSID_QVCN_Saldo:
//   // the newest registration wins until it is revoked.
//
// Thread-safe.
#pragma once

#include "platform/error/hresult.h"

// Registers every stand-in service; S_OK, or the first failure (and then
// none stays registered). A second call while they are registered does
// nothing.
[[nodiscard]] HRESULT RegistraServicosSuite();

// Revokes what RegistraServicosSuite registered.
void RevogaServicosSuite();
