#include "platform/eventlog/eventlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>

#include "platform/error/hresult.h"
#include "platform/home/home.h"
#include "platform/text/cp1252.h"

// A line of the log, fields separated by tabs:
//
//   2026-12-18 10:30:00.123<TAB>Corvena<TAB>error<TAB>0<TAB>0x800706BA<TAB>texto 1<TAB>texto 2
//
// time, source, kind, category (decimal), event id, then one field per
// string. Source and strings are UTF-8 with \t \n \r \\ escaped.

namespace qv::eventlog {
namespace {

constexpr std::string_view kKindNames[] = {"error", "warning", "information"};

int32_t Win32FromErrno(int err, int32_t fallback) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return fallback;
  }
}

// Closes the descriptor (and so drops its lock) on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;  // owned; -1 when the open failed
};

int LockFile(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// mkdir -p of `dir`; a directory that exists already is fine.
int32_t MakeDirectories(const std::string& dir) {
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return Win32FromErrno(errno, ERROR_PATH_NOT_FOUND);
    }
    if (slash == std::string::npos) return ERROR_SUCCESS;
  }
}

void AppendEscaped(std::string& line, std::string_view cp1252) {
  for (char c : text::Cp1252ToUtf8(cp1252)) {
    switch (c) {
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        line += c;
    }
  }
}

// Undoes AppendEscaped; nothing for a field with a broken escape.
std::optional<std::string> Unescape(std::string_view field) {
  std::string utf8;
  utf8.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      utf8 += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case 't':
        utf8 += '\t';
        break;
      case 'n':
        utf8 += '\n';
        break;
      case 'r':
        utf8 += '\r';
        break;
      case '\\':
        utf8 += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return text::Utf8ToCp1252(utf8);
}

std::string LocalTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char buf[96];  // room for any int, though the fields are always 23 characters
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000));
  return buf;
}

std::string FormatLine(std::string_view source, Kind kind, uint16_t category, uint32_t event_id,
                       const std::vector<std::string>& strings) {
  std::string line = LocalTimeNow();
  line += '\t';
  AppendEscaped(line, source);
  line += '\t';
  line += kKindNames[static_cast<size_t>(kind)];
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "\t%u\t0x%08X", static_cast<unsigned>(category),
                static_cast<unsigned>(event_id));
  line += numbers;
  for (const std::string& s : strings) {
    line += '\t';
    AppendEscaped(line, s);
  }
  line += '\n';
  return line;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "YYYY-MM-DD HH:MM:SS.mmm"
bool IsTime(std::string_view t) {
  constexpr std::string_view kShape = "0000-00-00 00:00:00.000";
  if (t.size() != kShape.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (kShape[i] == '0' ? !IsDigit(t[i]) : t[i] != kShape[i]) return false;
  }
  return true;
}

template <typename T>
bool ParseNumber(std::string_view text, int base, T& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// One entry from one line (without its LF); nothing for a line that is not
// one, such as the remains of an interrupted write.
std::optional<Entry> ParseLine(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 5 || !IsTime(fields[0])) return std::nullopt;

  Entry entry;
  entry.time = fields[0];
  std::optional<std::string> source = Unescape(fields[1]);
  if (!source) return std::nullopt;
  entry.source = std::move(*source);

  size_t kind = 0;
  while (kind < std::size(kKindNames) && kKindNames[kind] != fields[2]) ++kind;
  if (kind == std::size(kKindNames)) return std::nullopt;
  entry.kind = static_cast<Kind>(kind);

  const std::string_view id = fields[4];
  if (!ParseNumber(fields[3], 10, entry.category) || id.size() != 10 || id.substr(0, 2) != "0x" ||
      !ParseNumber(id.substr(2), 16, entry.event_id)) {
    return std::nullopt;
  }
  for (size_t i = 5; i < fields.size(); ++i) {
    std::optional<std::string> s = Unescape(fields[i]);
    if (!s) return std::nullopt;
    entry.strings.push_back(std::move(*s));
  }
  return entry;
}

// Appends `line` to the open log, which the caller holds locked.
int32_t AppendLocked(int fd, std::string line) {
  // A line cut short by an earlier failed write would swallow this entry;
  // start on a line of our own instead.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(0, 1, '\n');
  }
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Win32FromErrno(errno, ERROR_WRITE_FAULT);
    }
    if (n == 0) return ERROR_WRITE_FAULT;
    done += static_cast<size_t>(n);
  }
  return ERROR_SUCCESS;
}

int32_t ReportImpl(std::string_view source, Kind kind, uint16_t category, uint32_t event_id,
                   const std::vector<std::string>& strings) {
  if (static_cast<size_t>(kind) >= std::size(kKindNames)) return ERROR_INVALID_PARAMETER;
  std::string line = FormatLine(source, kind, category, event_id, strings);

  const std::string path = LogFilePath();
  if (int32_t rc = MakeDirectories(path.substr(0, path.rfind('/'))); rc != ERROR_SUCCESS) {
    return rc;
  }
  // Read access too, for the look at the last byte in AppendLocked.
  Descriptor fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return Win32FromErrno(errno, ERROR_ACCESS_DENIED);
  if (LockFile(fd.get(), LOCK_EX) != 0) return Win32FromErrno(errno, ERROR_LOCK_VIOLATION);
  return AppendLocked(fd.get(), std::move(line));
}

int32_t ReadAllImpl(std::vector<Entry>& entries) {
  entries.clear();
  Descriptor fd(::open(LogFilePath().c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    return errno == ENOENT ? ERROR_SUCCESS : Win32FromErrno(errno, ERROR_ACCESS_DENIED);
  }
  // Shared: no entry is half-written while we read.
  if (LockFile(fd.get(), LOCK_SH) != 0) return Win32FromErrno(errno, ERROR_LOCK_VIOLATION);
  std::string content;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Win32FromErrno(errno, ERROR_READ_FAULT);
    }
    if (n == 0) break;
    content.append(buf, static_cast<size_t>(n));
  }
  // Whatever follows the last LF is an unfinished line and is left out.
  for (size_t start = 0, lf; (lf = content.find('\n', start)) != std::string::npos;
       start = lf + 1) {
    if (std::optional<Entry> entry =
            ParseLine(std::string_view(content).substr(start, lf - start))) {
      entries.push_back(std::move(*entry));
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::string LogFilePath() {
  return platform::CorvenaHome() + "/log/events.log";
}

int32_t Report(std::string_view source, Kind kind, uint16_t category, uint32_t event_id,
               const std::vector<std::string>& strings) {
  try {
    return ReportImpl(source, kind, category, event_id, strings);
  } catch (const std::exception&) {  // allocation only
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

int32_t ReadAll(std::vector<Entry>& entries) {
  try {
    return ReadAllImpl(entries);
  } catch (const std::exception&) {  // allocation only
    entries.clear();
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace qv::eventlog
