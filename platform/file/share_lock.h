// The share check of CFile::Open: Windows share modes kept between processes
// with open-file-description locks (F_OFD_*) on bytes far beyond any data.
// Private to platform/file; see file.h for the rules and their limits.
//
// Any thread: the locks belong to the open file description, so two
// descriptions of one file conflict whether they live in one process or two.
#pragma once

#include "platform/file/file_error.h"

namespace qv::file_detail {

struct ShareRequest {
  bool read = false;        // the open asks for read access
  bool write = false;       // ... for write access
  bool deny_read = false;   // others may not read while it is open
  bool deny_write = false;  // others may not write while it is open
};

// Runs the share check on `fd`, a description just opened. On success the
// description holds its role bytes until it is closed: shared, or, for a
// writable description that writes and denies write but not read, one
// exclusive lock that takes and checks in one call. On failure (sharingViolation, or the cause of a
// lock call that failed) the caller must close `fd`, which drops whatever was taken. `fd_writable`:
// the description was opened for writing and may take the exclusive lock that serialises the checks
// (a read-only description cannot).
CFileError TakeShareRoles(int fd, bool fd_writable, const ShareRequest& request);

}  // namespace qv::file_detail
