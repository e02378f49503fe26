/*
 * Turns errno values into CFileError, which keeps both the portable cause and the original number.
 * FileErrorFromErrno maps by the number and, where one number means different things, by the
 * operation that failed. FileErrorFromOpen starts from that result and looks at the file system to
 * tell a missing file from a missing directory, which ENOENT alone cannot do. CFileErrorCauseName
 * gives the text of a cause. No state is kept between calls.
 */
#include "platform/file/file_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file/os_error.h"

// Returns string literals, so the caller frees nothing and may keep the pointer. A value outside
// the enumerators leaves the switch and gives "unknown".
const char* CFileErrorCauseName(CFileError::Cause cause) {
  switch (cause) {
    case CFileError::none:
      return "none";
    case CFileError::generic:
      return "generic";
    case CFileError::fileNotFound:
      return "fileNotFound";
    case CFileError::badPath:
      return "badPath";
    case CFileError::tooManyOpenFiles:
      return "tooManyOpenFiles";
    case CFileError::accessDenied:
      return "accessDenied";
    case CFileError::invalidFile:
      return "invalidFile";
    case CFileError::removeCurrentDir:
      return "removeCurrentDir";
    case CFileError::directoryFull:
      return "directoryFull";
    case CFileError::badSeek:
      return "badSeek";
    case CFileError::hardIO:
      return "hardIO";
    case CFileError::sharingViolation:
      return "sharingViolation";
    case CFileError::lockViolation:
      return "lockViolation";
    case CFileError::diskFull:
      return "diskFull";
    case CFileError::endOfFile:
      return "endOfFile";
  }
  return "unknown";
}

namespace qv::file_detail {

// The operation matters for ENOENT, for refused permissions or locks, and for bad positions; the
// other numbers map the same way for every operation. An unlisted number becomes generic, with
// os_error still telling which it was.
CFileError FileErrorFromErrno(int error, FileOp op) {
  CFileError::Cause cause = CFileError::generic;
  switch (error) {
    case 0:
      cause = CFileError::none;
      break;
    case ENOENT:
      // A search of a missing directory is Windows's path-not-found.
      cause = op == FileOp::kFind || op == FileOp::kCreate ? CFileError::badPath
                                                           : CFileError::fileNotFound;
      break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      cause = CFileError::badPath;
      break;
    case EMFILE:
    case ENFILE:
      cause = CFileError::tooManyOpenFiles;
      break;
    case EACCES:
    case EPERM:
      // A lock refused by another holder comes as EACCES or EWOULDBLOCK.
      cause = op == FileOp::kLock ? CFileError::sharingViolation : CFileError::accessDenied;
      break;
    case EROFS:
    case EISDIR:  // Windows refuses to open a directory as a file with access denied
      cause = CFileError::accessDenied;
      break;
    case EWOULDBLOCK:
      cause = op == FileOp::kLock ? CFileError::sharingViolation : CFileError::generic;
      break;
    case ETXTBSY:  // a running executable opened for writing
      cause = CFileError::sharingViolation;
      break;
    case ENOLCK:
    case EDEADLK:
      cause = CFileError::lockViolation;
      break;
    case EBADF:
      cause = CFileError::invalidFile;
      break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      cause = CFileError::diskFull;
      break;
    case EIO:
      cause = CFileError::hardIO;
      break;
    // These blame the position only when a seek failed; EINVAL from another operation says nothing
    // about one and stays generic.
    case EINVAL:
    case EOVERFLOW:
    case ESPIPE:
      cause = op == FileOp::kSeek ? CFileError::badSeek : CFileError::generic;
      break;
    default:
      cause = CFileError::generic;
      break;
  }
  return {cause, error};
}

// Call it right after the failed open: the directory is examined now, not at the time of the
// failure. With "/d/x/a.dat", the cause is fileNotFound if "/d/x" is a directory and badPath if it
// is missing.
CFileError FileErrorFromOpen(int error, FileOp op, const std::string& utf8_path) {
  CFileError result = FileErrorFromErrno(error, op);
  // Only a fileNotFound from ENOENT is in doubt. Find and create operations already got badPath
  // for it and return here.
  if (error != ENOENT || result.cause != CFileError::fileNotFound) return result;
  const auto slash = utf8_path.rfind('/');
  if (slash == std::string::npos) return result;  // the current directory exists
  // For "/a.dat" the part before the slash is empty, and stat on an empty path fails, which would
  // turn a missing file into badPath.
  const std::string directory = slash == 0 ? std::string("/") : utf8_path.substr(0, slash);
  struct stat st {};
  // A failing stat changes errno, but os_error keeps the number passed in.
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) result.cause = CFileError::badPath;
  return result;
}

}  // namespace qv::file_detail
