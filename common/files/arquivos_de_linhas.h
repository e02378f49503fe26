// CArquivosDeLinhas: how the IN68 generators write their files, one line at
// a time. Each file is first created empty (mode "C", record length 1), then
// every line is appended by opening the file in mode "G", writing the line at
// its end and closing it again (CQVArqEx::AbreAcrescentaFecha), so that every
// line is on disk under the file's share mode before the next is built.
//
// The share mode of mode "G" is held for each file from its creation to the
// end of the run by one more description of it that the object keeps open
// (CFileOpenOptions::share_holder): the opens of its lines take no share
// roles of their own. Another process that asks for the file in a mode
// that conflicts with "G" is refused from the file's creation to the end of
// the run, as it would have been during any one line's open; one that asks
// in a mode that admits it (a reader that lets others write) is let in
// throughout, as between the lines before. The last kGuardados files keep
// their description; an older one's is closed when a newer file is made
// (the generators write one file after another, so it is finished by then).
// A file that cannot be held so (another process had it at that moment)
// has its lines opened with their own share check, as before.
//
//   CArquivosDeLinhas arquivos(diretorio);     // the company directory
//   int32_t codigo = arquivos.CriaVazio(diretorio + "CNLC0125.dat");
//   if (codigo == QVARQ_OK) codigo = arquivos.Acrescenta(diretorio + "CNLC0125.dat", linha);
//
// The directory is held open for the object's life, and the files directly
// in it are opened by their name there (CFileDirectory), to append; a
// directory that cannot be opened leaves every open to the path, with the
// codes that gives. Codes are file error codes (file_codes.h); a failure
// names the file in the error key, as the record file does. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "common/files/qv_arq_ex.h"
#include "platform/file/file.h"

class CArquivosDeLinhas {
 public:
  // Opens `diretorio` (ending in "/" or not) for the opens of its files.
  explicit CArquivosDeLinhas(std::string_view diretorio);

  // Creates `caminho` empty, truncating a file that exists, and closes it;
  // the first failing code.
  [[nodiscard]] int32_t CriaVazio(const std::string& caminho);

  // Appends `linha` at the end of `caminho`, which must exist (a file that
  // vanished since it was created is QVARQ_FILENOTFOUND, not created again),
  // and closes it; the first failing code.
  [[nodiscard]] int32_t Acrescenta(const std::string& caminho, std::string_view linha);

  static constexpr size_t kGuardados = 64;

 private:
  struct Guarda {
    std::string caminho;
    std::unique_ptr<CFile> arquivo;  // open in mode "G"'s access and share mode
  };
  const CFile* Guardado(const std::string& caminho) const;
  void Solta(const std::string& caminho);

  CFileDirectory diretorio_;
  CQVArqEx arquivo_;
  std::deque<Guarda> guardados_;  // the newest last
};
