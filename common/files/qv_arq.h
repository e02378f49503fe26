// CQVarq: the older record file, kept for reading a file at arbitrary byte
// offsets (the accounting complement files of the IN86 accounting files).
// It opens as CQVArqEx does (the modes "L", "G", "C", sixty attempts, the
// error key, the control file before creating a missing file), with these
// differences:
//
// - it always opens at once, and access denied is QVARQ_ACCESSDENIED even for
//   a read-only file;
// - its buffer is allocated at every open with the largest multiple of the
//   record length not above 65536 bytes (at least one record) and freed at
//   close; it never expires and no other object empties it;
// - a created file's name is stored in the control file cut to 30 bytes, and
//   names are compared there in upper case on both sides.
//
//   CQVarq arquivo;
//   int64_t posicao = deslocamento;
//   char texto[500];
//   int32_t codigo = arquivo.Abre(caminho, 'L', 500, false);
//   if (codigo == QVARQ_OK) codigo = arquivo.Posiciona('P', posicao);
//   if (codigo == QVARQ_OK) codigo = arquivo.LeBytes(sizeof texto, texto);
//
// Every operation returns 0 or a file error code (file_codes.h). One thread
// at a time per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/file.h"

class CQVarq : public CFile {
 public:
  static constexpr int32_t kBufferMaximo = 65536;

  CQVarq() = default;
  // Closes the file (a failure is not reported).
  ~CQVarq() override;

  // Stores the parameters and opens at once (an object still open is closed
  // first); a missing file is created when `cria_se_nao_existe` is set.
  [[nodiscard]] int32_t Abre(std::string_view caminho, char modo, int32_t tamanho_registro,
                             bool cria_se_nao_existe);

  // Moves the position. 'I': to the start (`posicao` becomes 0); 'F': to the
  // end (`posicao` becomes the file's size); 'P': to the byte offset
  // `posicao`, which must lie below the file's size (QVARQ_ENDOFFILE, recorded
  // in the error key, otherwise). Another kind is QVARQ_INVALIDREQUEST.
  [[nodiscard]] int32_t Posiciona(char tipo, int64_t& posicao);

  // Reads `quantidade` bytes at the position into `destino`; fewer bytes
  // than asked (the end of the file) is QVARQ_ENDOFFILE, with the bytes read
  // copied.
  [[nodiscard]] int32_t LeBytes(size_t quantidade, void* destino);
  // The same, and `lidos` receives the number of bytes read (also on a
  // failure, as far as the platform reports them).
  [[nodiscard]] int32_t LeBytes(size_t quantidade, void* destino, size_t& lidos);

  // Copies record `registro` (record length bytes) into `destino`: from the
  // buffer when the record's first byte lies in what it holds, else after
  // refilling the buffer from the record's offset. The bytes of a last,
  // partial record beyond the end are zero. QVARQ_ENDOFFILE beyond the end.
  [[nodiscard]] int32_t LeRegistro(int64_t registro, void* destino);

  // Closes the file if open and frees the buffer; 0 or a code.
  [[nodiscard]] int32_t Fecha();

  bool Aberto() const { return m_bAberto; }
  // The size of the buffer of the current open; 0 when closed.
  size_t TamanhoBuffer() const { return m_buffer.size(); }

 private:
  [[nodiscard]] int32_t Abertura();
  [[nodiscard]] int32_t CriaArquivo();

  std::string m_sCaminho;          // the full file name given to Abre
  char m_cModo = '\0';             // as given to Abre
  int32_t m_nTamanhoRegistro = 0;  // bytes per record
  bool m_bCria = false;            // create-if-missing, from Abre
  bool m_bUsaControle = true;      // a creation consults the control file
  bool m_bAberto = false;          // true iff the platform file is open through this object

  // Allocated by a successful open, freed by close. When m_nBytesNoBuffer > 0
  // it holds the file's bytes from m_nInicioBuffer (a record's offset) on,
  // zero beyond them.
  std::vector<unsigned char> m_buffer;
  int64_t m_nInicioBuffer = 0;
  int64_t m_nBytesNoBuffer = 0;
};
