#include "platform/file/share_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

#include "platform/file/os_error.h"

namespace qv::file_detail {
namespace {

// One byte per role, in the last 16 bytes that a lock can address. No file
// holds data there, so the locks never meet a lock on data.
constexpr off_t kLockArea = std::numeric_limits<off_t>::max() - 15;
// The order makes the roles of the usual opens neighbours, so that one
// fcntl takes or tests several of them: a reader holds byte 1 and tests 5;
// a writer that denies writing takes bytes 2 to 4 exclusively.
constexpr off_t kMutexByte = kLockArea + 0;      // held exclusively during one share check
constexpr off_t kHoldReadByte = kLockArea + 1;   // shared by every description with read access
constexpr off_t kHoldWriteByte = kLockArea + 2;  // ... with write access
constexpr off_t kDenyWriteByte = kLockArea + 3;  // ... that denies write
// Shared by every description that denies read, like kDenyReadByte; a reader
// that writes and denies write takes it exclusively, so that one lock meets
// every denial of read. Readers test kDenyReadByte, which that writer leaves
// alone.
constexpr off_t kDenyReadForWritersByte = kLockArea + 4;
constexpr off_t kDenyReadByte = kLockArea + 5;  // shared by every description that denies read

// 0 or the errno of fcntl(2), for `length` bytes from `byte`.
int SetLock(int fd, int command, short type, off_t byte, off_t length = 1) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = length;
  while (fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Whether a description other than `fd` holds a lock on `byte`. Testing for
// a write lock works on any description, even a read-only one, and finds
// shared and exclusive holders alike; the description's own lock does not
// count.
int OtherHolds(int fd, off_t byte, off_t length, bool* held) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = length;
  while (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  *held = lock.l_type != F_UNLCK;
  return 0;
}

// The role bytes of a request, as runs of neighbouring bytes: `bytes` is a
// set of offsets from kLockArea (bit n = byte n).
template <class Action>
int ForEachRun(unsigned bytes, Action action) {
  for (off_t first = 0; first < 16; ++first) {
    if ((bytes & (1u << first)) == 0) continue;
    off_t length = 1;
    while (first + length < 16 && (bytes & (1u << (first + length))) != 0) ++length;
    if (int error = action(kLockArea + first, length); error != 0) return error;
    first += length;
  }
  return 0;
}

unsigned Bit(off_t byte) {
  return 1u << (byte - kLockArea);
}

// Takes the roles, then looks for a holder that conflicts. Taking before
// looking makes the check safe without the mutex: of two conflicting opens,
// the one that looks last sees the other's roles and fails (both may fail
// when they overlap; never both succeed).
CFileError TakeAndCheck(int fd, const ShareRequest& request) {
  unsigned roles = 0;
  if (request.read) roles |= Bit(kHoldReadByte);
  if (request.write) roles |= Bit(kHoldWriteByte);
  if (request.deny_read) roles |= Bit(kDenyReadByte) | Bit(kDenyReadForWritersByte);
  if (request.deny_write) roles |= Bit(kDenyWriteByte);
  // A byte held exclusively (by a writer that denies writing) refuses the
  // shared take with EAGAIN or EACCES: a sharing violation.
  if (int error = ForEachRun(roles,
                             [fd](off_t byte, off_t length) {
                               return SetLock(fd, F_OFD_SETLK, F_RDLCK, byte, length);
                             });
      error != 0) {
    return FileErrorFromErrno(error, FileOp::kLock);
  }
  // An access that someone denies, or a denial of an access that someone has.
  unsigned conflicts = 0;
  if (request.read) conflicts |= Bit(kDenyReadByte);
  if (request.write) conflicts |= Bit(kDenyWriteByte);
  if (request.deny_read) conflicts |= Bit(kHoldReadByte);
  if (request.deny_write) conflicts |= Bit(kHoldWriteByte);
  bool held = false;
  if (int error = ForEachRun(conflicts,
                             [fd, &held](off_t byte, off_t length) {
                               return held ? 0 : OtherHolds(fd, byte, length, &held);
                             });
      error != 0) {
    return FileErrorFromErrno(error, FileOp::kLock);
  }
  if (held) return SharingViolation();
  return {};
}

// A description that writes and denies write, and denies no read, meets
// every open it conflicts with on the bytes it takes: each other holder of
// kHoldWriteByte writes, each other holder of kDenyWriteByte denies write,
// each other holder of kDenyReadForWritersByte denies read (which matters
// only when this one reads), and each other exclusive taker of them is such
// a writer too. So one exclusive lock takes and checks at once, atomically,
// without the mutex: the usual open for writing costs one fcntl.
bool TakesOneExclusiveLock(bool fd_writable, const ShareRequest& request) {
  return fd_writable && request.write && request.deny_write && !request.deny_read;
}

CFileError TakeExclusively(int fd, const ShareRequest& request) {
  const off_t last = request.read ? kDenyReadForWritersByte : kDenyWriteByte;
  if (int error = SetLock(fd, F_OFD_SETLK, F_WRLCK, kHoldWriteByte, last - kHoldWriteByte + 1);
      error != 0) {
    // EAGAIN or EACCES: another description holds one of the bytes.
    return FileErrorFromErrno(error, FileOp::kLock);
  }
  return {};
}

}  // namespace

CFileError TakeShareRoles(int fd, bool fd_writable, const ShareRequest& request) {
  if (TakesOneExclusiveLock(fd_writable, request)) return TakeExclusively(fd, request);
  // The mutex makes the take-and-check of one open atomic against every
  // other open that can take it, so that two conflicting opens at the same
  // moment do not both fail.
  if (fd_writable) {
    if (int error = SetLock(fd, F_OFD_SETLKW, F_WRLCK, kMutexByte); error != 0) {
      return FileErrorFromErrno(error, FileOp::kLock);
    }
  }
  CFileError result = TakeAndCheck(fd, request);
  if (fd_writable) {
    // Left held, the mutex would stall every other open of the file until
    // this description is closed; fail the open instead.
    if (int error = SetLock(fd, F_OFD_SETLK, F_UNLCK, kMutexByte); error != 0 && result.ok()) {
      result = FileErrorFromErrno(error, FileOp::kLock);
    }
  }
  return result;
}

}  // namespace qv::file_detail
