#include "platform/registry/reg_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/home/home.h"
#include "platform/registry/reg_file.h"

namespace qv::registry::detail {

namespace {

std::string SystemText(const std::string& path, const char* what, int err) {
  return path + ": " + what + ": " + std::error_code(err, std::generic_category()).message();
}

Status IoFailure(std::string& error, const std::string& path, const char* what, int err) {
  error = SystemText(path, what, err);
  return ERROR_REGISTRY_IO_FAILED;
}

// An open descriptor, closed when it goes out of scope (which also releases
// a flock held through it).
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting the result (for a file just written).
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;  // -1 when nothing is open
};

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Takes the flock, waiting as long as another process holds it.
bool Lock(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The whole file; a missing file reads as "".
Status ReadText(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return ERROR_SUCCESS;
    return IoFailure(error, path, "cannot open", errno);
  }
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count == 0) return ERROR_SUCCESS;
    if (count < 0) {
      if (errno == EINTR) continue;
      return IoFailure(error, path, "cannot read", errno);
    }
    text.append(buffer, static_cast<size_t>(count));
  }
}

Status ReadTree(const std::string& path, RegTree& tree, std::string& error) {
  std::string text;
  if (Status status = ReadText(path, text, error); status != ERROR_SUCCESS) return status;
  ParseError parse;
  if (!ParseRegFile(text, tree, parse)) {
    error = path + " line " + std::to_string(parse.line) + ": " + parse.message;
    return ERROR_REGISTRY_CORRUPT;
  }
  return ERROR_SUCCESS;
}

// mkdir -p.
Status MakeDirectories(const std::string& dir, std::string& error) {
  for (size_t cut = dir.find('/', 1);; cut = dir.find('/', cut + 1)) {
    const std::string part = dir.substr(0, cut);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return IoFailure(error, part, "cannot create the directory", errno);
    }
    if (cut == std::string::npos) break;
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return IoFailure(error, dir, "cannot reach", errno);
  if (!S_ISDIR(st.st_mode)) return IoFailure(error, dir, "cannot use", ENOTDIR);
  return ERROR_SUCCESS;
}

Status WriteAll(int fd, const std::string& text, const std::string& path, std::string& error) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return IoFailure(error, path, "cannot write", errno);
    }
    done += static_cast<size_t>(count);
  }
  return ERROR_SUCCESS;
}

// Replaces `path` by a file holding `text`; the caller holds the exclusive
// lock, so the temporary name is free to take. The file keeps its mode.
Status ReplaceFile(const std::string& dir, const std::string& path, const std::string& text,
                   std::string& error) {
  const std::string temp = path + ".tmp";
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
    return IoFailure(error, temp, "cannot remove the stale file", errno);
  }
  Descriptor file(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.get() < 0) return IoFailure(error, temp, "cannot create", errno);

  Status status = ERROR_SUCCESS;
  struct stat old;
  if (stat(path.c_str(), &old) == 0 && fchmod(file.get(), old.st_mode & 07777) != 0) {
    status = IoFailure(error, temp, "cannot set the mode", errno);
  }
  if (status == ERROR_SUCCESS) status = WriteAll(file.get(), text, temp, error);
  if (status == ERROR_SUCCESS && fsync(file.get()) != 0) {
    status = IoFailure(error, temp, "cannot flush", errno);
  }
  if (file.Close() != 0 && status == ERROR_SUCCESS) {
    status = IoFailure(error, temp, "cannot close", errno);
  }
  if (status == ERROR_SUCCESS && rename(temp.c_str(), path.c_str()) != 0) {
    status = IoFailure(error, path, "cannot replace", errno);
  }
  if (status != ERROR_SUCCESS) {
    unlink(temp.c_str());
    return status;
  }
  // Makes the rename itself durable. The new text is already in place and
  // seen by every reader, so a failure here is not reported as a failed change.
  Descriptor directory(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) fsync(directory.get());
  return ERROR_SUCCESS;
}

}  // namespace

Status LoadRegistry(RegTree& tree, std::string& error) {
  const std::string path = RegistryFilePath();
  const std::string lock_path = path + ".lock";
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
  Descriptor lock(fd);
  if (lock.get() < 0) {
    const int err = errno;
    // No home directory yet: nothing has ever been written.
    if (err == ENOENT && !Exists(path)) return ERROR_SUCCESS;
    // A directory this process may not write, and no lock file in it: no
    // writer of this user can replace the file either, and the rename of any
    // other keeps the file whole, so the file is read as it stands.
    if (err != ENOENT && err != EACCES && err != EROFS) {
      return IoFailure(error, lock_path, "cannot open", err);
    }
  } else if (!Lock(lock.get(), LOCK_SH)) {
    return IoFailure(error, lock_path, "cannot lock", errno);
  }
  return ReadTree(path, tree, error);
}

Status ChangeRegistry(const ChangeFn& change, std::string& error) {
  const std::string dir = platform::CorvenaHome();
  const std::string path = RegistryFilePath();
  const std::string lock_path = path + ".lock";
  if (Status status = MakeDirectories(dir, error); status != ERROR_SUCCESS) return status;
  Descriptor lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (lock.get() < 0) return IoFailure(error, lock_path, "cannot open", errno);
  if (!Lock(lock.get(), LOCK_EX)) return IoFailure(error, lock_path, "cannot lock", errno);

  RegTree tree;
  if (Status status = ReadTree(path, tree, error); status != ERROR_SUCCESS) return status;
  bool changed = false;
  if (Status status = change(tree, changed); status != ERROR_SUCCESS || !changed) return status;
  return ReplaceFile(dir, path, FormatRegFile(tree), error);
}

}  // namespace qv::registry::detail
