/*
 * Walks one directory and yields the entries that match a mask, always staying one entry ahead of
 * the caller. FindFile closes any earlier search, opens the directory and reads the first match
 * into next_; each FindNextFile moves next_ to current_ and reads again, which is how it knows
 * whether more follow. ReadAhead does the filtering, and the getters look only at current_. Names
 * and mask are compared in upper case, in code page 1252.
 */
#include "platform/file/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file/os_error.h"
#include "platform/text/cp1252.h"

namespace {

// "*" and "?" over bytes of names already upper-cased. Backtracks only to
// the last "*", which is enough: a later "*" absorbs whatever an earlier one
// would have taken.
bool MatchesUpper(std::string_view name, std::string_view mask) {
  // Traced with name "ABAC" and mask "*AC": the star first takes nothing and "A" matches, then "B"
  // fails against "C". The star is widened until it covers "AB", and "AC" matches the rest.
  size_t n = 0;
  size_t m = 0;
  size_t star = std::string_view::npos;  // mask index just after the last "*"
  size_t star_n = 0;                     // name index that "*" matched up to
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = ++m;
      star_n = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      // Retries from just after the star with one more character given to it. star_n only grows,
      // so the loop ends.
      m = star;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// "TBSITUA" fails against "TBSITUA.*" for want of a dot, then matches once the last two mask
// characters are dropped.
bool MatchesUpperMask(std::string_view upper_name, std::string_view upper_mask) {
  if (MatchesUpper(upper_name, upper_mask)) return true;
  // A final ".*" may also match the end of the name (Windows's DOS_DOT).
  return upper_mask.size() >= 2 && upper_mask.substr(upper_mask.size() - 2) == ".*" &&
         MatchesUpper(upper_name, upper_mask.substr(0, upper_mask.size() - 2));
}

DIR* AsDir(void* dir) {
  return static_cast<DIR*>(dir);
}

}  // namespace

namespace qv::platform {

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  return MatchesUpperMask(qv::text::ToUpperCp1252(name), qv::text::ToUpperCp1252(mask));
}

}  // namespace qv::platform

CFileFind::~CFileFind() {
  Close();
}

// Safe to repeat: the null pointer keeps closedir from running twice on the same stream.
void CFileFind::Close() {
  if (dir_ != nullptr) (void)closedir(AsDir(dir_));
  dir_ = nullptr;
  current_.reset();
  next_.reset();
}

CFileError CFileFind::FindFile(std::string_view pattern) {
  const size_t slash = pattern.rfind('/');
  if (slash == std::string_view::npos) return FindFile(std::string_view(), pattern);
  // The slash stays with the directory, so "/A.TXT" searches "/"; an empty directory would mean
  // the current one.
  return FindFile(pattern.substr(0, slash + 1), pattern.substr(slash + 1));
}

CFileError CFileFind::FindFile(std::string_view directory, std::string_view mask) {
  Close();
  // opendir takes a C string and would stop at the NUL, searching a different directory from the
  // one named.
  if (directory.find('\0') != std::string_view::npos) return {CFileError::badPath, EINVAL};
  directory_.assign(directory);
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
  upper_mask_ = qv::text::ToUpperCp1252(mask);

  const std::string utf8 =
      directory_.empty() ? std::string(".") : qv::text::Cp1252ToUtf8(directory_);
  DIR* dir = nullptr;
  do {
    dir = opendir(utf8.c_str());
  } while (dir == nullptr && errno == EINTR);
  if (dir == nullptr) {
    return qv::file_detail::FileErrorFromErrno(errno, qv::file_detail::FileOp::kFind);
  }
  dir_ = dir;
  // Reading the first match now lets an empty result be reported here, with the stream closed
  // again.
  ReadAhead();
  if (!next_) {
    Close();
    return {CFileError::fileNotFound, ENOENT};
  }
  return {};
}

// With matches A and B, the first call makes A current and returns true, the second makes B
// current and returns false, and a third leaves no entry.
bool CFileFind::FindNextFile() {
  current_ = std::move(next_);
  // A moved-from optional still holds a value, so it has to be emptied explicitly.
  next_.reset();
  if (!current_) return false;
  ReadAhead();
  return next_.has_value();
}

void CFileFind::ReadAhead() {
  next_.reset();
  if (dir_ == nullptr) return;
  DIR* dir = AsDir(dir_);
  for (;;) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return;  // the end, or a read error
    const std::string_view utf8_name(entry->d_name);
    if (utf8_name == "." || utf8_name == "..") continue;
    std::string name = qv::text::Utf8ToCp1252(utf8_name);
    // A name that does not survive the round trip back to the same UTF-8 bytes is skipped.
    if (qv::text::Cp1252ToUtf8(name) != utf8_name) continue;
    if (!MatchesUpperMask(qv::text::ToUpperCp1252(name), upper_mask_)) continue;
    struct stat st {};
    // Looks the name up relative to the open directory, so a relative path keeps working if the
    // current directory changes. Flag 0 follows symbolic links.
    if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    Entry found;
    found.name = std::move(name);
    found.directory = S_ISDIR(st.st_mode);
    found.length = found.directory ? 0 : static_cast<uint64_t>(st.st_size);
    next_ = std::move(found);
    return;
  }
}

// Returns a reference, hence the static empty string. A reference to a current name does not
// outlast the next FindNextFile, FindFile or Close.
const std::string& CFileFind::GetFileName() const {
  static const std::string kEmpty;
  return current_ ? current_->name : kEmpty;
}

std::string CFileFind::GetFilePath() const {
  return current_ ? directory_ + current_->name : std::string();
}

bool CFileFind::IsDirectory() const {
  return current_ && current_->directory;
}

uint64_t CFileFind::GetLength() const {
  return current_ ? current_->length : 0;
}
