// The one place where an errno becomes a CFileError cause. Private to
// platform/file: CFile, the share locks and CFileFind call it right after the
// failing system call. Pure functions (FileErrorFromOpen reads the file
// system); any thread.
#pragma once

#include <cerrno>
#include <string>

#include "platform/file/file_error.h"

namespace qv::file_detail {

// The kind of call that failed; a few errno values mean different things in
// different calls (EINVAL of lseek is a bad seek, EWOULDBLOCK of a lock is a
// share conflict, ENOENT of opendir is a missing directory).
enum class FileOp { kOpen, kCreate, kRead, kWrite, kSeek, kLength, kClose, kLock, kStat, kFind };

CFileError FileErrorFromErrno(int error, FileOp op);

// For open(2) and stat(2) of `utf8_path`: Windows tells a missing file
// (fileNotFound) from a missing directory (badPath), POSIX says ENOENT to
// both, so ENOENT is refined by looking at the directory part. An open that
// creates cannot miss the file itself, so its ENOENT is always badPath.
CFileError FileErrorFromOpen(int error, FileOp op, const std::string& utf8_path);

// A sharing violation found by the share check, not by a failing call.
inline CFileError SharingViolation() {
  return {CFileError::sharingViolation, EWOULDBLOCK};
}

}  // namespace qv::file_detail
