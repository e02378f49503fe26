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
constexpr off_t kMutexByte = kLockArea + 0;      // held exclusively during one share check
constexpr off_t kHoldReadByte = kLockArea + 1;   // shared by every description with read access
constexpr off_t kHoldWriteByte = kLockArea + 2;  // ... with write access
constexpr off_t kDenyReadByte = kLockArea + 3;   // ... that denies read
constexpr off_t kDenyWriteByte = kLockArea + 4;  // ... that denies write

// 0 or the errno of fcntl(2).
int SetLock(int fd, int command, short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Whether a description other than `fd` holds a lock on `byte`. Testing for
// a write lock works on any description, even a read-only one, and finds
// shared and exclusive holders alike; the description's own lock does not
// count.
int OtherHolds(int fd, off_t byte, bool* held) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  while (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  *held = lock.l_type != F_UNLCK;
  return 0;
}

// Takes the roles, then looks for a holder that conflicts. Taking before
// looking makes the check safe without the mutex: of two conflicting opens,
// the one that looks last sees the other's roles and fails (both may fail
// when they overlap; never both succeed).
CFileError TakeAndCheck(int fd, const ShareRequest& request) {
  const struct {
    bool wanted;
    off_t byte;
  } roles[] = {{request.read, kHoldReadByte},
               {request.write, kHoldWriteByte},
               {request.deny_read, kDenyReadByte},
               {request.deny_write, kDenyWriteByte}};
  for (const auto& role : roles) {
    if (!role.wanted) continue;
    if (int error = SetLock(fd, F_OFD_SETLK, F_RDLCK, role.byte); error != 0) {
      return FileErrorFromErrno(error, FileOp::kLock);
    }
  }
  // An access that someone denies, or a denial of an access that someone has.
  const struct {
    bool applies;
    off_t byte;
  } conflicts[] = {{request.read, kDenyReadByte},
                   {request.write, kDenyWriteByte},
                   {request.deny_read, kHoldReadByte},
                   {request.deny_write, kHoldWriteByte}};
  for (const auto& conflict : conflicts) {
    if (!conflict.applies) continue;
    bool held = false;
    if (int error = OtherHolds(fd, conflict.byte, &held); error != 0) {
      return FileErrorFromErrno(error, FileOp::kLock);
    }
    if (held) return SharingViolation();
  }
  return {};
}

}  // namespace

CFileError TakeShareRoles(int fd, bool fd_writable, const ShareRequest& request) {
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
