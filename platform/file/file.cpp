#include "platform/file/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/file/directory_listing.h"
#include "platform/file/os_error.h"
#include "platform/file/share_lock.h"
#include "platform/text/cp1252.h"

using qv::file_detail::FileErrorFromErrno;
using qv::file_detail::FileErrorFromOpen;
using qv::file_detail::FileOp;

namespace {

constexpr unsigned kAccessMask = 0x0003;
constexpr unsigned kShareMask = 0x0070;
constexpr unsigned kKnownFlags =
    kAccessMask | kShareMask | CFile::modeCreate | CFile::modeNoTruncate;

CFileError InvalidArgument() {
  return {CFileError::generic, EINVAL};
}
CFileError NotOpen() {
  return {CFileError::invalidFile, EBADF};
}
// Reading a file opened only to write, or the reverse: Windows says access
// denied for a handle without that access.
CFileError WrongAccess() {
  return {CFileError::accessDenied, EBADF};
}

// An entry name against an ASCII name, ignoring ASCII case only (whatever
// the locale).
bool EqualsNoCaseAscii(const char* entry, std::string_view name) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; };
  size_t i = 0;
  for (; i < name.size(); ++i) {
    if (entry[i] == '\0' ||
        lower(static_cast<unsigned char>(entry[i])) != lower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return entry[i] == '\0';
}

// Windows finds a file whatever the letter case of its name: the system
// opens "CNLC0125.DAT" that a generator wrote as "CNLC0125.dat", and the
// suite's other products spell names as they like. When the exact name does
// not exist, the first entry of its directory whose name is the same but for
// case stands for it (the directories above it are taken as written).
void MatchNameCase(int directory_fd, std::string& utf8) {
  struct stat st {};
  if (fstatat(directory_fd, utf8.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    return;
  }
  const size_t slash = utf8.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : utf8.substr(0, slash + 1);
  const std::string name = qv::text::Utf8ToCp1252(
      slash == std::string::npos ? utf8 : std::string_view(utf8).substr(slash + 1));
  // No byte at or above 0x80 has an ASCII letter for its case, so an ASCII
  // name matches only an entry of the same length that equals it but for
  // ASCII case: such entries are compared in place, without converting every
  // name of a large directory.
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // The listing kept for the directory answers without reading it, unless
  // several entries have the name, where the first one read is the answer.
  std::string found;
  switch (
      qv::file_detail::FindInListing(directory_fd, dir, qv::text::ToUpperCp1252(name), &found)) {
    case qv::file_detail::ListingAnswer::kNone:
      return;
    case qv::file_detail::ListingAnswer::kOne:
      utf8 = (slash == std::string::npos ? std::string() : dir) + found;
      return;
    case qv::file_detail::ListingAnswer::kNoListing:
    case qv::file_detail::ListingAnswer::kSeveral:
      break;
  }
  const int listing = openat(directory_fd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    (void)close(listing);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    if (ascii) {
      if (!EqualsNoCaseAscii(entry->d_name, name)) continue;
      utf8 = (slash == std::string::npos ? std::string() : dir) + entry->d_name;
      break;
    }
    const std::string candidate = entry->d_name;
    const std::string cp1252 = qv::text::Utf8ToCp1252(candidate);
    // A name code page 1252 cannot hold could not be asked for.
    if (qv::text::Cp1252ToUtf8(cp1252) != candidate) continue;
    if (qv::text::EqualsNoCaseCp1252(cp1252, name)) {
      utf8 = (slash == std::string::npos ? std::string() : dir) + candidate;
      break;
    }
  }
  closedir(entries);  // closes `listing` too
}

// The UTF-8 name for the file system, or badPath for a name that cannot be
// one: empty, or holding a NUL that would cut it short. With `match_case`
// the name is matched to the directory's spelling first (MatchNameCase); an
// open of an existing file leaves that to the open's own ENOENT.
CFileError FileSystemName(std::string_view file_name, std::string* utf8, bool match_case = true,
                          int directory_fd = AT_FDCWD) {
  if (file_name.empty()) return {CFileError::badPath, ENOENT};
  if (file_name.find('\0') != std::string_view::npos) return {CFileError::badPath, EINVAL};
  // Code page 1252 and UTF-8 agree on ASCII, which most names are.
  const bool ascii = std::all_of(file_name.begin(), file_name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    utf8->assign(file_name);
  } else {
    *utf8 = qv::text::Cp1252ToUtf8(file_name);
  }
  if (match_case) MatchNameCase(directory_fd, *utf8);
  return {};
}

int OpenRetryingInterrupts(int directory_fd, const std::string& utf8, int flags) {
  int fd = -1;
  do {
    fd = openat(directory_fd, utf8.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void CloseDescriptor(int fd) {
  // Linux releases the descriptor even when close fails; never retry it.
  (void)close(fd);
}

}  // namespace

CFile::~CFile() {
  if (fd_ >= 0) CloseDescriptor(fd_);
}

CFileError CFile::Open(std::string_view file_name, unsigned open_flags) {
  return OpenAt(AT_FDCWD, {}, file_name, file_name, open_flags, {});
}

CFileError CFile::Open(std::string_view file_name, unsigned open_flags,
                       const CFileOpenOptions& options) {
  if (options.directory != nullptr) {
    const std::string_view name = options.directory->NameInside(file_name);
    if (!name.empty()) {
      return OpenAt(options.directory->fd_, options.directory->utf8_path_, name, file_name,
                    open_flags, options);
    }
  }
  return OpenAt(AT_FDCWD, {}, file_name, file_name, open_flags, options);
}

bool CFile::HoldsRolesFor(const CFile* holder, unsigned access_share) {
  return holder != nullptr && holder->fd_ >= 0 && holder->access_share_ == access_share;
}

CFileError CFile::OpenAt(int directory_fd, std::string_view directory_utf8, std::string_view name,
                         std::string_view file_name, unsigned open_flags,
                         const CFileOpenOptions& options) {
  const bool append = options.append;
  if (fd_ >= 0) return InvalidArgument();
  const unsigned access = open_flags & kAccessMask;
  const unsigned share = open_flags & kShareMask;
  if ((open_flags & ~kKnownFlags) != 0 || access == kAccessMask || share > shareDenyNone) {
    return InvalidArgument();
  }
  const bool create = (open_flags & modeCreate) != 0;
  // A create must find a file of another case first, or it would make a
  // second one beside it; any other open looks only when the name is missing.
  std::string utf8;
  if (CFileError error = FileSystemName(name, &utf8, create, directory_fd); !error.ok()) {
    return error;
  }
  // The whole name, for the causes that look at the directory part.
  const auto whole = [&] { return std::string(directory_utf8) + utf8; };

  qv::file_detail::ShareRequest request;
  request.read = access == modeRead || access == modeReadWrite;
  request.write = access == modeWrite || access == modeReadWrite;
  request.deny_read = share == shareCompat || share == shareExclusive || share == shareDenyRead;
  request.deny_write = share == shareCompat || share == shareExclusive || share == shareDenyWrite;
  const bool truncate = create && (open_flags & modeNoTruncate) == 0;

  // Never O_TRUNC: the file may be truncated only once the share check has
  // passed. A truncating open needs a writable description even when it asks
  // only to read, as Windows needs write rights to truncate.
  const bool writable = request.write || truncate;
  int flags = O_CLOEXEC | (writable ? O_RDWR : O_RDONLY);
  if (create) flags |= O_CREAT;
  if (append) flags |= O_APPEND;
  int fd = OpenRetryingInterrupts(directory_fd, utf8, flags);
  if (fd < 0 && errno == ENOENT && !create) {
    const std::string asked = utf8;
    MatchNameCase(directory_fd, utf8);
    if (utf8 != asked) {
      fd = OpenRetryingInterrupts(directory_fd, utf8, flags);
    } else {
      errno = ENOENT;
    }
  }
  if (fd < 0) {
    const int error = errno;
    return FileErrorFromOpen(error, create ? FileOp::kCreate : FileOp::kOpen, whole());
  }

  // A directory opens only for reading (a writable open fails with EISDIR
  // above); Windows refuses it either way.
  if (!writable) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      const CFileError error = FileErrorFromErrno(errno, FileOp::kOpen);
      CloseDescriptor(fd);
      return error;
    }
    if (S_ISDIR(st.st_mode)) {
      CloseDescriptor(fd);
      return FileErrorFromErrno(EISDIR, FileOp::kOpen);
    }
  }
  // A holder stands for opens of its file in its mode, never for a create.
  if (create || !HoldsRolesFor(options.share_holder, access | share)) {
    if (CFileError error = qv::file_detail::TakeShareRoles(fd, writable, request); !error.ok()) {
      CloseDescriptor(fd);
      return error;
    }
  }
  if (truncate) {
    int result = 0;
    do {
      result = ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      const CFileError error = FileErrorFromErrno(errno, FileOp::kWrite);
      CloseDescriptor(fd);
      return error;
    }
  }
  fd_ = fd;
  can_read_ = request.read;
  can_write_ = request.write;
  append_ = append;
  access_share_ = access | share;
  file_path_.assign(file_name);
  return {};
}

CFileError CFile::Read(void* buffer, size_t count, size_t* bytes_read) {
  if (bytes_read != nullptr) *bytes_read = 0;
  if (fd_ < 0) return NotOpen();
  if (!can_read_) return WrongAccess();
  if (buffer == nullptr && count > 0) return InvalidArgument();
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (bytes_read != nullptr) *bytes_read = done;
      return FileErrorFromErrno(errno, FileOp::kRead);
    }
    if (n == 0) break;  // end of file
    done += static_cast<size_t>(n);
  }
  if (bytes_read != nullptr) *bytes_read = done;
  return {};
}

CFileError CFile::Write(const void* buffer, size_t count) {
  size_t written = 0;
  return Write(buffer, count, &written);
}

CFileError CFile::Write(const void* buffer, size_t count, size_t* written) {
  *written = 0;
  if (fd_ < 0) return NotOpen();
  if (!can_write_) return WrongAccess();
  if (buffer == nullptr && count > 0) return InvalidArgument();
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd_, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *written = done;
      return FileErrorFromErrno(errno, FileOp::kWrite);
    }
    // write(2) returns 0 for a non-empty request only when nothing can go.
    if (n == 0) {
      *written = done;
      return FileErrorFromErrno(ENOSPC, FileOp::kWrite);
    }
    done += static_cast<size_t>(n);
  }
  *written = done;
  return {};
}

CFileError CFile::Seek(int64_t offset, SeekPosition from, uint64_t* new_position) {
  if (fd_ < 0) return NotOpen();
  int whence = SEEK_SET;
  switch (from) {
    case begin:
      whence = SEEK_SET;
      break;
    case current:
      whence = SEEK_CUR;
      break;
    case end:
      whence = SEEK_END;
      break;
    default:
      return {CFileError::badSeek, EINVAL};
  }
  const off_t position = lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) return FileErrorFromErrno(errno, FileOp::kSeek);
  if (new_position != nullptr) *new_position = static_cast<uint64_t>(position);
  return {};
}

CFileError CFile::GetLength(uint64_t* length) const {
  if (fd_ < 0) return NotOpen();
  struct stat st {};
  if (fstat(fd_, &st) != 0) return FileErrorFromErrno(errno, FileOp::kLength);
  if (length != nullptr) *length = static_cast<uint64_t>(st.st_size);
  return {};
}

CFileError CFile::SetLength(uint64_t length) {
  if (fd_ < 0) return NotOpen();
  if (!can_write_) return WrongAccess();
  if (length > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return InvalidArgument();
  while (ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return FileErrorFromErrno(errno, FileOp::kWrite);
  }
  return {};
}

CFileError CFile::GetPosition(uint64_t* position) const {
  if (fd_ < 0) return NotOpen();
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return FileErrorFromErrno(errno, FileOp::kSeek);
  if (position != nullptr) *position = static_cast<uint64_t>(at);
  return {};
}

CFileError CFile::Close() {
  if (fd_ < 0) return NotOpen();
  const int fd = fd_;
  fd_ = -1;
  can_read_ = can_write_ = append_ = false;
  access_share_ = 0;
  // EINTR still closes the descriptor on Linux: nothing was lost.
  if (close(fd) != 0 && errno != EINTR) return FileErrorFromErrno(errno, FileOp::kClose);
  return {};
}

CFileError CFile::IsReadOnly(std::string_view file_name, bool* read_only) {
  if (read_only != nullptr) *read_only = false;
  std::string utf8;
  if (CFileError error = FileSystemName(file_name, &utf8); !error.ok()) return error;
  struct stat st {};
  if (stat(utf8.c_str(), &st) != 0) return FileErrorFromOpen(errno, FileOp::kStat, utf8);
  if (read_only != nullptr) *read_only = (st.st_mode & S_IWUSR) == 0;
  return {};
}

CFileError CFile::Remove(std::string_view file_name) {
  std::string utf8;
  if (CFileError error = FileSystemName(file_name, &utf8); !error.ok()) return error;
  if (unlink(utf8.c_str()) != 0) return FileErrorFromOpen(errno, FileOp::kOpen, utf8);
  return {};
}

CFileError CFile::RenameReplacing(std::string_view old_name, std::string_view new_name) {
  std::string from;
  std::string to;
  if (CFileError error = FileSystemName(old_name, &from); !error.ok()) return error;
  if (CFileError error = FileSystemName(new_name, &to); !error.ok()) return error;
  if (rename(from.c_str(), to.c_str()) != 0) {
    // A missing source is reported for the source, anything else for the target.
    const int error = errno;
    struct stat st {};
    if (error == ENOENT && stat(from.c_str(), &st) != 0) {
      return FileErrorFromOpen(error, FileOp::kOpen, from);
    }
    return FileErrorFromOpen(error, FileOp::kCreate, to);
  }
  return {};
}

CFileError CFile::GetLastWriteTime(std::string_view file_name, FILETIME* utc) {
  // Seconds from 1601-01-01 to 1970-01-01, the epochs of FILETIME and time_t.
  constexpr int64_t kSecondsTo1970 = 11'644'473'600;
  std::string utf8;
  if (CFileError error = FileSystemName(file_name, &utf8); !error.ok()) return error;
  struct stat st {};
  if (stat(utf8.c_str(), &st) != 0) return FileErrorFromOpen(errno, FileOp::kStat, utf8);
  const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + kSecondsTo1970;
  if (seconds < 0) return FileErrorFromErrno(EOVERFLOW, FileOp::kStat);
  if (utc != nullptr) {
    utc->ticks = static_cast<uint64_t>(seconds) * kFileTimeTicksPerSecond +
                 static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  }
  return {};
}

CFileDirectory::~CFileDirectory() {
  Close();
}

CFileError CFileDirectory::Open(std::string_view directory_name) {
  Close();
  std::string path(directory_name);
  if (!path.empty() && path.back() != '/') path += '/';
  std::string utf8;
  if (!path.empty()) {
    if (CFileError error = FileSystemName(path, &utf8, false); !error.ok()) return error;
  }
  int fd = -1;
  do {
    fd = open(utf8.empty() ? "." : utf8.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int failure = errno;
    // Missing, or not a directory: Windows's path not found.
    CFileError error = FileErrorFromErrno(failure, FileOp::kFind);
    if (failure == ENOTDIR) error.cause = CFileError::badPath;
    return error;
  }
  fd_ = fd;
  path_ = std::move(path);
  utf8_path_ = std::move(utf8);
  return {};
}

void CFileDirectory::Close() {
  if (fd_ >= 0) CloseDescriptor(fd_);
  fd_ = -1;
  path_.clear();
  utf8_path_.clear();
}

std::string_view CFileDirectory::NameInside(std::string_view file_name) const {
  if (fd_ < 0 || !file_name.starts_with(path_)) return {};
  const std::string_view name = file_name.substr(path_.size());
  if (name.find('/') != std::string_view::npos) return {};
  return name;
}
