// Where the suite keeps its directories: lookups under the maker's registry
// key HKEY_LOCAL_MACHINE\SOFTWARE\Corvena.
//
//   SOFTWARE\Corvena\Empresas\<company>  "<product code>" = company directory
//   SOFTWARE\Corvena\<product name>      "Path"           = installation directory
//   SOFTWARE\Corvena                     "Relatorios", "Mensagens", "Ajuda"
//
//   std::string dir;
//   if (DiretorioEmpresa("IN", "DEMO", dir) == 1) { /* dir ends in "/" */ }
//
// Every directory returned ends in "/" (the port's directory separator),
// except an empty one. Texts are code page 1252. Each call reads the registry
// file afresh; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kChaveCorvena[] = "SOFTWARE\\Corvena";
inline constexpr char kChaveEmpresas[] = "SOFTWARE\\Corvena\\Empresas";
inline constexpr char kValorRelatorios[] = "Relatorios";
inline constexpr char kValorMensagens[] = "Mensagens";
inline constexpr char kValorAjuda[] = "Ajuda";

// The company's directory for a product: 1 when it was read, 0 otherwise
// (directory then unchanged). Row 23 reads row 1's value and adds "NFe/".
int DiretorioEmpresa(std::string_view produto, std::string_view empresa, std::string& diretorio);

// A product's installation directory: 0, or QVARQ_REGISTRY with an empty
// directory when the product has no name or its key or "Path" is missing.
[[nodiscard]] int32_t CaminhoProduto(std::string_view produto, std::string& diretorio);

// A directory value of SOFTWARE\Corvena: 0, or QVARQ_REGISTRY with an empty
// directory.
[[nodiscard]] int32_t DiretorioRaiz(std::string_view valor, std::string& diretorio);

// The reports directory ("Relatorios"); empty when it cannot be read.
std::string DiretorioRelatorios();

// What keeps the registry file from being read, in UTF-8 for a message:
// its name, the line and the fault ("/home/ana/.local/share/corvena/
// registry.reg line 7: expected ..."), or why it could not be opened; empty
// when it reads. Any process can name the fault this way after a call that
// failed on it, in its own process or in the server's.
std::string ProblemaDoRegistro();

// Whether a registry status, or its HRESULT_FROM_WIN32, is a failure to read
// the file itself (corrupt or unreadable), rather than a key or a value
// that is not there.
bool FalhaAoLerRegistro(int32_t status);

// Appends "/" unless the text is empty or already ends in one.
void AcrescentaBarra(std::string& diretorio);
