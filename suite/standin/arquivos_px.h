// The files of the PX stand-ins in the company directory: which names a
// tax-book or fixed-asset file may have (checked by the importer when it reads
// them and again by the services before they write, since a database may be
// edited by hand), and the one way they are written.
//
// A name is one plain file name of the directory: 1 to 31 ASCII letters,
// digits, "_", "-" and ".", not beginning with "." — so no "/", no "..", no
// hidden file, and it fits the 32-byte name field of "fiscal.dat". A
// tax-book file begins with "EF"; a fixed-asset file begins with "CP" or is
// one of the tables TBPLANOPX, TBCCUSTOS, TBTPMOV and TBSITUA (any
// extension): the names the server's discovery finds for its modules (letter
// case ignored everywhere).
//
// Pure functions and the file writes; any thread (a CArquivoPXNovo on one).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

namespace qv::suite {

inline constexpr size_t kMaxNomeArquivoPX = 31;       // fiscal.dat: 32 bytes with the NUL
inline constexpr size_t kMaxDescricaoArquivoPX = 63;  // fiscal.dat: 64 bytes with the NUL
inline constexpr size_t kTamanhoRegistroFiscal = 96;
inline constexpr char kArquivoIndiceFiscal[] = "fiscal.dat";

enum class ProdutoPX { kFiscal, kPatrimonio };

// The products' codes in the database and the company's modules.
inline constexpr char kModuloFiscal[] = "EF";
inline constexpr char kModuloPatrimonio[] = "CP";

// True when `nome` may name a file of `produto`; otherwise `motivo` says
// why (UTF-8, for the user).
bool NomeArquivoPXValido(std::string_view nome, ProdutoPX produto, std::string& motivo);

// Replaces (or creates) the file `nome` of `diretorio` (ending in "/") with
// `conteudo`: written whole to a temporary file of the same directory, then
// renamed over the name, so that a reader sees the old file or the new one
// and a link of that name is replaced, never followed. S_OK or
// QVPX_E_GRAVACAO (nothing is left of the temporary file).
[[nodiscard]] HRESULT GravaArquivoPX(const std::string& diretorio, const std::string& nome,
                                     std::string_view conteudo);

// The same as a stream: the bytes go into a temporary file of the directory
// in pieces of 64 KiB, so that a file of any size costs that much memory,
// and the file takes its name at Coloca. A file not placed leaves nothing
// behind (the destructor removes the temporary file). Each step answers S_OK
// or QVPX_E_GRAVACAO.
class CArquivoPXNovo {
 public:
  CArquivoPXNovo() = default;
  CArquivoPXNovo(const CArquivoPXNovo&) = delete;
  CArquivoPXNovo& operator=(const CArquivoPXNovo&) = delete;
  ~CArquivoPXNovo();

  // The temporary file for `nome` of `diretorio` (ending in "/").
  [[nodiscard]] HRESULT Cria(const std::string& diretorio, const std::string& nome);
  [[nodiscard]] HRESULT Acrescenta(std::string_view bytes);
  // Writes what is pending, has the file written to disk and closes it.
  [[nodiscard]] HRESULT Termina();
  // Renames the finished file over its name.
  [[nodiscard]] HRESULT Coloca();

 private:
  static constexpr size_t kPedaco = 64 * 1024;
  std::string destino_, temporario_;
  std::string pendente_;
  int fd_ = -1;
  bool terminado_ = false, colocado_ = false;
};

}  // namespace qv::suite
