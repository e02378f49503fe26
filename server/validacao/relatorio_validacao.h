// The validation report: the summary of every check (files, lines, passed,
// failed, warnings), the first failures and warnings of each, and with a
// manifest a page of it; as UTF-8 lines for the terminal and as a report
// description for lintor (one column 100 wide, the manifest in a section of
// its own), written through CRelatorioIN so it lands whole or not at all.
//
//   std::vector<std::string> linhas = LinhasRelatorio(validacao, "empresa DEMO, ...");
//   HRESULT hr = GravaRelatorioValidacao(base, "CN", ini, fim, 0, "DEMO-CN-86-validacao.txt",
//                                        linhas, manifesto);
//
// On the thread of the core object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error/hresult.h"
#include "server/validacao/validacao.h"

class CBaseINMestre;

namespace qv::validacao {

// The report's lines (UTF-8); `cabecalho` names the company, module,
// version and period.
std::vector<std::string> LinhasRelatorio(const CValidacao& validacao, const std::string& cabecalho);

// The manifest's page: one line per file and the totals (UTF-8).
std::vector<std::string> LinhasManifesto(const CValidacao& validacao);

// Writes the report `nome` (a bare name, code page 1252) into the reports
// directory: the lines, then, when `manifesto` is not empty, its page. The
// results of CRelatorioIN (server/core/relatorio.h).
[[nodiscard]] HRESULT GravaRelatorioValidacao(CBaseINMestre& base, const std::string& modulo,
                                              uint16_t mes_inicial, uint16_t mes_final,
                                              int32_t arquivo_unico, const std::string& nome,
                                              const std::vector<std::string>& linhas,
                                              const std::vector<std::string>& manifesto);

}  // namespace qv::validacao
