// CQVArqEx: the record file through which the server reads and writes all of
// its own files (properties, generated fiscal files, the tax-book list, the
// accounting complements). A file of fixed-length records, numbered from 0,
// opened in one of three modes:
//
//   "L"  read; others may read and write; the file must exist
//   "G"  read and write; others may read but not write; the file must exist
//   "C"  create or truncate; read and write; others may read but not write
//
//   CQVArqEx arquivo;
//   int64_t registro = 0;                                   // 0: at the end
//   int32_t codigo = arquivo.Abre(caminho, 'G', 180, false, true);
//   if (codigo == QVARQ_OK) codigo = arquivo.Acrescenta(linha, registro);
//   const int32_t fechou = arquivo.Fecha();
//
// Every operation returns 0 or a file error code (file_codes.h) and records a
// failing file in the error key (error_key.h). An open is retried 60 times,
// 10 ms apart, against a busy file. A missing file is created, when asked
// for, only if the directory's control file QVCTLARQ.DAT does not list it
// already (control_file.h); it starts with one record of zero bytes. The
// first open of an object opens at once; later ones may leave the opening to
// the first read or write.
//
// Reads go through a 32768-byte read-ahead buffer that counts as stale 60000
// ms after it was filled. Every write of any object of the process empties
// the buffers of all of them (through a process-wide marker), except a
// record write at the end, which adds bytes that no buffer holds; so a write
// made in this process is seen by every object's next read. A write made by
// another process is seen once the buffer is stale.
//
// One thread at a time per object. The process-wide marker is shared without
// a lock by all objects of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/tick_clock.h"
#include "platform/file/file.h"

// The base that carries the library's enumeration of mark kinds. It adds no
// data and no virtual operations; this system uses no mark kind, so the
// enumeration has no values here.
class IQVArqMarcaEnum {};

class CQVArqEx : public CFile, public IQVArqMarcaEnum {
 public:
  static constexpr int32_t kTamanhoBuffer = 32768;
  // A buffer filled at most this long ago counts as fresh.
  static constexpr uint32_t kValidadeBufferMs = 60000;

  // Closed, with no buffer yet. `relogio` dates the buffer's fills and must
  // outlive the object.
  explicit CQVArqEx(const RelogioTicks& relogio = RelogioTicksDoSistema());
  // Closes the file (a failure is not reported) and frees the buffer.
  ~CQVArqEx() override;

  // Stores the path, mode, record length and create flag. An object that
  // held another path first empties and frees its buffer; one still open is
  // closed first. With no buffer yet (the first open, or a new path) it
  // allocates one and opens at once; otherwise it opens at once only with
  // `abre_agora`, and else leaves the opening to the first read or write.
  // 0 or the code of the opening.
  [[nodiscard]] int32_t Abre(std::string_view caminho, char modo, int32_t tamanho_registro,
                             bool cria_se_nao_existe, bool abre_agora);

  // Copies record `registro` (record length bytes) into `destino`, from the
  // buffer when it holds the whole record, else from the file. Of a last,
  // partial record only the bytes that exist are copied; the rest of
  // `destino` is left as it was. QVARQ_ENDOFFILE beyond the end.
  [[nodiscard]] int32_t LeRegistro(int64_t registro, void* destino);

  // Writes `bytes` bytes at `registro` x `bytes`, or at the end of the file
  // when `registro` is 0; afterwards `registro` holds the number of the
  // record written (its offset divided by the record length). A write other
  // than at the end empties the buffer.
  [[nodiscard]] int32_t GravaRegistro(const void* origem, int64_t& registro, size_t bytes);

  // GravaRegistro with the record length, then empties the buffer (also
  // after a write at the end).
  [[nodiscard]] int32_t Acrescenta(const void* origem, int64_t& registro);

  // Writes `bytes` bytes at offset 0, then empties the buffer.
  [[nodiscard]] int32_t GravaInicio(const void* origem, size_t bytes);

  // The file's size in bytes, opening it first if needed; 0 when it cannot
  // be opened.
  [[nodiscard]] uint64_t Tamanho();

  // Opens `caminho` in mode "G" (record length and create flag as given),
  // writes one record at `registro` as Acrescenta does (0: at the end),
  // closes; the first non-zero code. The file is closed whatever happened.
  [[nodiscard]] int32_t AbreAcrescentaFecha(std::string_view caminho, const void* origem,
                                            int32_t tamanho_registro, int64_t& registro,
                                            bool cria_se_nao_existe);

  // AbreAcrescentaFecha at the end, for a caller that needs no record
  // number: the file is opened to append (CFileOpenOptions::append), so the
  // record lands at the end in one step with its write, with no size taken
  // and no seek. With `diretorio` (may be null) open and holding `caminho`
  // directly, the file is opened by its name in it, without walking the path
  // (CFileDirectory); otherwise by the path. Everything else is as in
  // AbreAcrescentaFecha: mode "G" and its share mode, the attempts, the
  // creation of a missing file and the control file, the error key (which
  // names `caminho`), the codes, the buffer emptied. With `partilha` (may be
  // null), a description of the file kept open in mode "G" for a run of
  // appends, the share mode is held by it (CFileOpenOptions::share_holder).
  [[nodiscard]] int32_t AbreAcrescentaFecha(std::string_view caminho, const void* origem,
                                            int32_t tamanho_registro, bool cria_se_nao_existe,
                                            const CFileDirectory* diretorio = nullptr,
                                            const CFile* partilha = nullptr);

  // Closes the file if open; 0 or a code. The object is closed afterwards
  // even when the platform reports a failure.
  [[nodiscard]] virtual int32_t Fecha();
  // Runs after every successful open; its result is the open's. Returns 0.
  [[nodiscard]] virtual int32_t AposAbrir();

  // Forgets what the buffer holds, and invalidates the buffers of every
  // object of the process.
  void EsvaziaBuffer();

  bool Aberto() const { return m_bAberto; }
  const std::string& Caminho() const { return m_sCaminho; }
  char Modo() const { return m_cModo; }
  int32_t TamanhoRegistro() const { return m_nTamanhoRegistro; }

  // The process-wide marker: the bytes of the last fill of any buffer, -1
  // after any emptying. No buffer counts as valid while it is -1.
  static int32_t MarcadorBuffer();

 protected:
  // Access denied on the last opening attempt is QVARQ_READONLY for a
  // read-only file. Cleared only by the control file of CQVarq, whose own
  // opening has no such test.
  bool m_bTestaSomenteLeitura = true;

 private:
  // The opening algorithm: the attempts, then the creation of a missing file.
  [[nodiscard]] int32_t Abertura();
  // Creates the missing file of the path (control file first); leaves it open
  // in the mode requested.
  [[nodiscard]] int32_t CriaArquivo();
  [[nodiscard]] int32_t AbreSeNecessario();
  // Acrescenta without the record number, for AbreAcrescentaFecha: on a file
  // opened to append, the write alone.
  [[nodiscard]] int32_t AcrescentaNoFim(const void* origem);
  void AlocaBuffer();
  void LiberaBuffer();
  bool BufferValido() const;

  const RelogioTicks* m_pRelogio;  // not owned
  std::string m_sCaminho;          // the full file name given to Abre
  char m_cModo = '\0';             // 'L', 'G' or 'C' once a valid Abre ran
  int32_t m_nTamanhoRegistro = 0;  // bytes per record
  bool m_bCria = false;            // create-if-missing, from Abre
  bool m_bUsaControle = true;      // a creation consults the control file
  bool m_bAberto = false;          // true iff the platform file is open through this object
  bool m_bExpira = true;           // the buffer goes stale; appends and writes at start empty it
  // How the openings reach the file: set only while AbreAcrescentaFecha
  // without a record number runs.
  CFileOpenOptions m_opcoesAbertura;

  // The read-ahead buffer: empty iff no buffer was allocated since the last
  // path change. Holds at least one record. When m_nBytesNoBuffer >= 0 it
  // holds the file's bytes [m_nInicioBuffer, m_nInicioBuffer + m_nBytesNoBuffer)
  // as they were at m_nInstantePreenchimento, and m_nGeracao tells whether an
  // emptying happened anywhere in the process since.
  std::vector<unsigned char> m_buffer;
  int64_t m_nInicioBuffer = 0;
  int64_t m_nBytesNoBuffer = -1;
  // Only the first m_nBytesSujos bytes of the buffer may be other than zero:
  // an emptying zeroes those alone, and an append that empties a buffer
  // never filled costs no pass over it.
  size_t m_nBytesSujos = 0;
  uint32_t m_nInstantePreenchimento = 0;
  uint64_t m_nGeracao = 0;
};
