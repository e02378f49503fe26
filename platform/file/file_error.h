// What a file operation of CFile and CFileFind returns: the cause of a
// failure, named as MFC's CFileException names its causes, and the errno
// behind it. It stands where the Windows design caught a CFileException; the
// record files map the cause to their file error codes.
//
//   CFileError error = file.Open(path, CFile::modeRead | CFile::shareDenyNone);
//   if (error.cause == CFileError::sharingViolation) ...   // retry later
//
// A plain value; any thread.
#pragma once

// The global namespace, like CFile: the record files name these causes
// exactly as they named CFileException's.
struct CFileError {
  enum Cause {
    none,              // success
    generic,           // any failure without a cause of its own (also a bad flag or argument)
    fileNotFound,      // the file does not exist (its directory does)
    badPath,           // a directory of the path is missing or is not one, or the path is malformed
    tooManyOpenFiles,  // the process or the system ran out of descriptors
    accessDenied,      // permissions, a read-only file system, a directory opened as a
                       // file, or an access the file was not opened with
    invalidFile,       // the object holds no open file
    removeCurrentDir,  // never produced here; kept for callers that map every cause
    directoryFull,     // never produced here: a full directory shows as diskFull
    badSeek,           // the position would be negative or beyond what the file system allows
    hardIO,            // input/output error of the device
    sharingViolation,  // a share mode of another open of the file refuses this one
    lockViolation,     // the share locks could not be taken (no lock resources)
    diskFull,          // no space, quota exceeded or the file would grow past its limit
    endOfFile,         // never produced by CFile, whose short reads are not failures; callers
                       // that treat a short read as a failure report it with this cause
  };

  Cause cause = none;
  // The errno of the failing call; 0 on success. A sharing violation found by
  // the share check carries EWOULDBLOCK, a bad argument EINVAL, an operation
  // on a closed object EBADF.
  int os_error = 0;

  bool ok() const { return cause == none; }
  bool operator==(const CFileError&) const = default;
};

// The enumerator's name ("sharingViolation"), for messages and test output.
const char* CFileErrorCauseName(CFileError::Cause cause);
