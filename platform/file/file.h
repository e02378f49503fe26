// CFile: a file opened with Windows access and share modes, the base of the
// record files. It keeps MFC's flag names and values and the causes of its
// CFileException, but throws nothing: every operation returns a CFileError.
//
//   CFile file;
//   CFileError error = file.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite);
//   if (error.cause == CFileError::sharingViolation) ...   // another writer holds it
//
// Paths are code page 1252, as the server holds its text, and reach the file
// system as UTF-8. The directory separator is "/". A name that does not
// exist stands for the directory's entry that differs from it only in
// letter case, as on Windows; the directory's names are read once and kept
// current by the kernel's change notices (directory_listing.h).
//
// Share modes, as Windows keeps them. An open fails with sharingViolation
// when it asks for an access (read, write) that an open of the same file
// denies, or denies an access that an open of the same file has. The rule
// holds between processes and between two CFile objects of one process, and
// lasts until the holder is closed (or its process ends). It is kept with
// open-file-description locks on bytes at the top of the off_t range, far
// beyond any data: one byte per role (has read, has write, denies read,
// denies write), each held shared by every open in that role, and one byte
// taken exclusively, for the moment of the check, by the opens made for
// writing. An open takes its roles first and then looks for a conflicting
// holder; a conflict releases everything. An open that writes and denies
// write (but not read), the record files' "G" and "C", instead takes its
// bytes exclusively in one call, which conflicts with every holder those
// bytes can have: the check and the take are one atomic step, without the
// mutex byte. (For it, every open that denies read also holds a second
// deny-read byte, which plain readers do not test.) Nothing of the file is changed
// before the check has passed: modeCreate truncates only afterwards, so a
// create-or-truncate refused by a sharing violation leaves the bytes as they
// were. A file that such an open had to create stays, empty; an existing file
// is never removed.
//
// What this does not cover, unlike Windows:
// - Only opens made through this class are restrained. Another program, or
//   open(2) called directly, reads and writes the file regardless.
// - A read-only description cannot take the exclusive byte, so an open for
//   reading checks without it. If it meets a conflicting open at the very
//   same moment both may fail with sharingViolation (never both succeed);
//   the record files' retries absorb that. Opens made for writing are
//   serialised, or atomic in one lock, and behave as on Windows among
//   themselves, but for one race: while another open for writing holds its
//   shared roles for the moment of a check that then fails, an open that
//   writes and denies write, arriving at that moment, fails too.
// - The locks need a readable description: an open for writing opens the
//   file for reading as well, so a file that may be written but not read
//   cannot be opened (accessDenied). Reads stay refused by the class.
// - On a file system without open-file-description locks every open fails
//   (generic or lockViolation) rather than open without its share mode.
// - An open whose roles a holder keeps (CFileOpenOptions::share_holder)
//   trusts that its name still leads to the holder's file: Windows refuses
//   to replace a file that a handle holds open without sharing its deletion,
//   but a rename here may put another file under the name, whose open then
//   takes no roles.
// - Descriptions are never inherited by a program started with exec; a
//   child made by fork shares them, and their roles, until it closes them.
// - Windows refuses a directory with accessDenied, and so does this class;
//   a FIFO or device is opened as open(2) opens it.
//
// Failures and errno: the causes and their meaning are in file_error.h.
// Reading past the end is not a failure: Read reports the bytes it read.
//
// Threads: one object is used by one thread at a time; different objects may
// be used from any threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file/file_error.h"
#include "platform/time/system_time.h"

// A directory held open for a run of opens of the files directly inside it:
// such an open finds the file by its name part in the held directory
// (openat), without walking the whole path again.
//
//   CFileDirectory empresa;
//   if (empresa.Open("/dados/EMP/").ok()) ...
//   file.Open("/dados/EMP/CNLC0125.dat", flags, {.directory = &empresa});
//
// The directory is the one found when it was opened: renamed, or removed and
// made again under its name, the opens through this object still look in it
// (a removed one holds no file). Its own name is taken as written, without
// the letter-case lookup. One thread at a time, as CFile.
class CFileDirectory {
 public:
  CFileDirectory() = default;
  ~CFileDirectory();
  CFileDirectory(const CFileDirectory&) = delete;
  CFileDirectory& operator=(const CFileDirectory&) = delete;

  // Opens `directory_name` (code page 1252, with or without a final "/";
  // empty is the current directory). badPath when it is missing or not a
  // directory; an object that is already open is closed first.
  [[nodiscard]] CFileError Open(std::string_view directory_name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The name as opened, ending in "/" (empty for the current directory).
  const std::string& GetPath() const { return path_; }

  // The name part of `file_name` when it is GetPath() followed by a name
  // without "/" and the directory is open; otherwise empty.
  std::string_view NameInside(std::string_view file_name) const;

 private:
  friend class CFile;
  int fd_ = -1;
  std::string path_;       // code page 1252, as given, with the final "/"
  std::string utf8_path_;  // the same for the file system
};

class CFile;

// How CFile::Open reaches the file, beyond its flags.
struct CFileOpenOptions {
  // When the file lies directly in this open directory, it is opened by its
  // name part there (see CFileDirectory); otherwise by the whole name.
  const CFileDirectory* directory = nullptr;
  // Every write goes to the end of the file, wherever the position is, in
  // one step with the write (O_APPEND): no seek to the end is needed, and
  // Seek moves only where reads start.
  bool append = false;
  // A description of the same file kept open by this process for a run of
  // opens (it must outlive this open), opened with the same access and
  // share mode: it holds the share roles for this open, which takes none
  // of its own, so that a run of opens and closes costs one share check
  // and another description is refused throughout the run as it would
  // have been during any one of its opens. Used only when the holder is
  // open with the same access and share mode and the open creates nothing
  // (no modeCreate); otherwise the open takes its roles as usual. The name
  // is taken to lead to the holder's file, as it does while the holder is
  // open on Windows (see the limits above); a name that leads nowhere fails
  // the open as usual.
  const CFile* share_holder = nullptr;
};

class CFile {
 public:
  // Open flags: one access, one share mode, and the creation flags.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // as MFC treats it: exclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,      // create the file, or truncate it if it exists
    modeNoTruncate = 0x2000,  // with modeCreate: create it if missing, keep it if not
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Closes the file if it is open; a failure of that close is not reported.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens `file_name` (code page 1252). Without modeCreate the file must
  // exist. Refused with generic (EINVAL): unknown flag bits, modeWrite and
  // modeReadWrite together, an undefined share value, an object that is
  // already open. Refused with badPath: an empty name, a name holding a NUL.
  // The position starts at 0.
  [[nodiscard]] virtual CFileError Open(std::string_view file_name, unsigned open_flags);
  // Open, with the options. The rules (letter case, share modes, causes of
  // failure, the name GetFilePath gives) are those of Open of `file_name`.
  [[nodiscard]] CFileError Open(std::string_view file_name, unsigned open_flags,
                                const CFileOpenOptions& options);

  // Reads up to `count` bytes at the position and advances it. Fewer bytes
  // than asked only at the end of the file; 0 at or beyond it. `bytes_read`
  // may be null.
  [[nodiscard]] virtual CFileError Read(void* buffer, size_t count, size_t* bytes_read);

  // Writes all `count` bytes at the position (a position beyond the end
  // fills the gap with zero bytes) and advances it. On failure some of the
  // bytes may have been written.
  [[nodiscard]] virtual CFileError Write(const void* buffer, size_t count);
  // Write, telling how many bytes went out before a failure (all `count` on
  // success). `written` must not be null. The two-argument Write calls this.
  [[nodiscard]] virtual CFileError Write(const void* buffer, size_t count, size_t* written);

  // Moves the position; beyond the end is allowed, before the start is
  // badSeek. `new_position` (may be null) receives the position from the
  // start.
  [[nodiscard]] virtual CFileError Seek(int64_t offset, SeekPosition from, uint64_t* new_position);

  // The file's size in bytes; the position does not move.
  [[nodiscard]] virtual CFileError GetLength(uint64_t* length) const;
  // Makes the file `length` bytes long: cut, or extended with zero bytes
  // (MFC's SetLength). The position does not move. Needs write access.
  [[nodiscard]] virtual CFileError SetLength(uint64_t length);
  [[nodiscard]] virtual CFileError GetPosition(uint64_t* position) const;

  // Closes the file, which also ends its share roles. The object is closed
  // afterwards even when the result is a failure. invalidFile if not open.
  [[nodiscard]] virtual CFileError Close();

  [[nodiscard]] CFileError SeekToBegin() { return Seek(0, begin, nullptr); }
  // Moves to the end; `length` (may be null) receives the file's size.
  [[nodiscard]] CFileError SeekToEnd(uint64_t* length) { return Seek(0, end, length); }

  bool IsOpen() const { return fd_ >= 0; }
  // Opened with CFileOpenOptions::append.
  bool IsAppending() const { return append_; }
  // The name given to the last successful Open (code page 1252).
  const std::string& GetFilePath() const { return file_path_; }

  // Whether the file carries the read-only attribute. Here that is the
  // owner's write permission bit being clear (as Samba maps the attribute);
  // it says nothing about whether this process may write the file, and root
  // may write it anyway.
  [[nodiscard]] static CFileError IsReadOnly(std::string_view file_name, bool* read_only);

  // Removes a file (MFC's CFile::Remove); a directory is refused with
  // accessDenied, as Windows refuses it.
  [[nodiscard]] static CFileError Remove(std::string_view file_name);

  // Gives the file `old_name` the name `new_name` in one step, replacing a
  // file of that name, as MoveFileEx with MOVEFILE_REPLACE_EXISTING does on
  // one volume: an open of `new_name` finds the file it replaced or the
  // renamed one, never a mixture. Unlike MFC's Rename an existing `new_name`
  // is no error; a directory of that name is (accessDenied). Both names must
  // lie on one file system.
  [[nodiscard]] static CFileError RenameReplacing(std::string_view old_name,
                                                  std::string_view new_name);

  // The time of the file's last modification, UTC (what CFileStatus's
  // m_mtime holds). `utc` is left alone on failure.
  [[nodiscard]] static CFileError GetLastWriteTime(std::string_view file_name, FILETIME* utc);

 private:
  // Non-negative iff the object is open; the description holds the share
  // roles of the open.
  int fd_ = -1;
  // The access the file was opened with. The description may allow more
  // (see above); these decide what Read and Write accept.
  bool can_read_ = false;
  bool can_write_ = false;
  bool append_ = false;
  // The access and share bits of the open flags.
  unsigned access_share_ = 0;
  std::string file_path_;

  // Open of `file_name` through `directory_fd` (AT_FDCWD: the whole name);
  // `name` is what is opened there, `directory_utf8` what precedes it.
  CFileError OpenAt(int directory_fd, std::string_view directory_utf8, std::string_view name,
                    std::string_view file_name, unsigned open_flags,
                    const CFileOpenOptions& options);
  // Whether `holder` holds the share roles of an open with these access and
  // share bits (CFileOpenOptions::share_holder).
  static bool HoldsRolesFor(const CFile* holder, unsigned access_share);
};
