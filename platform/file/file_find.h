// CFileFind: the entries of one directory whose names match a mask, as MFC's
// CFileFind walks what FindFirstFile/FindNextFile return.
//
//   CFileFind finder;
//   bool more = finder.FindFile(directory, "CNLC*.*").ok();
//   while (more) {
//     more = finder.FindNextFile();            // MFC's protocol: false on the last one
//     names += finder.GetFileName() + "\r";
//   }
//
// Masks: "*" matches any run of characters (none included), "?" exactly one
// character, anything else itself, without regard to letter case (code page
// 1252 case folding). As on Windows, a mask that ends in ".*" also matches a
// name without that dot, so "*.*" matches every name and "TBSITUA.*" matches
// "TBSITUA". Unlike DOS, "?" never matches nothing ("A?.TXT" does not match
// "A.TXT").
//
// What is returned: entries in the order the directory gives them (readdir,
// no sorting), names in code page 1252. Regular files and directories
// (symbolic links followed), each flagged by IsDirectory; "." and ".." are
// never returned. Skipped: FIFOs, sockets and devices, which a Windows
// program never met in a directory; dangling links and entries that vanish
// while the search runs; names that code page 1252 cannot hold (or that are
// not UTF-8), because the name handed back could not open the file and might
// open another one.
//
// Threads: one object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file/file_error.h"

class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind();
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // Starts a search of `directory` (code page 1252, with or without a final
  // "/"; empty means the current directory), ending any search before it.
  // none when at least one entry matches; then call FindNextFile before
  // asking for the entry. fileNotFound when nothing matches, badPath when the
  // directory is missing or is not one, accessDenied when it cannot be read.
  [[nodiscard]] CFileError FindFile(std::string_view directory, std::string_view mask);
  // The same with one pattern, the directory followed by the mask, split at
  // its last "/" ("dir/CNLC*.*"; "*.TXT" searches the current directory).
  [[nodiscard]] CFileError FindFile(std::string_view pattern);

  // Moves to the next matching entry. True when yet another one follows,
  // false when this one is the last; the entry moved to is valid either way.
  // After a false, further calls return false and leave no entry. A read
  // error of the directory ends the search as its end would.
  bool FindNextFile();

  // The current entry; empty / false / 0 when there is none.
  const std::string& GetFileName() const;
  // The directory as given (with a "/" added when it lacked one) + the name.
  std::string GetFilePath() const;
  bool IsDirectory() const;
  uint64_t GetLength() const;  // 0 for a directory

  // Ends the search; the destructor does this too.
  void Close();

 private:
  struct Entry {
    std::string name;  // code page 1252
    bool directory = false;
    uint64_t length = 0;
  };

  // Reads the directory up to its next match into next_ (nullopt at the end).
  void ReadAhead();

  void* dir_ = nullptr;     // DIR* of the search, owned; null when none runs
  std::string directory_;   // code page 1252; empty or ending in "/"
  std::string upper_mask_;  // the mask in upper case
  std::optional<Entry> current_;
  std::optional<Entry> next_;
};

namespace qv::platform {

// Whether `name` matches `mask` by the rules above; both code page 1252.
bool MatchesFileMask(std::string_view name, std::string_view mask);

}  // namespace qv::platform
