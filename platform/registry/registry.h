// The registry: one text file, $CORVENA_HOME/registry.reg, in the .reg
// export format, shared by the server, the clients and the tools.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Corvena\Empresas\DEMO]
//   "IN"="/home/ana/empresas/demo/"
//   @="default value"
//
// Only string values exist. Key and value names compare without regard to
// letter case and keep the case they were created with. The file is UTF-8;
// names and values cross this interface in code page 1252, as the ANSI
// registry functions hand them to the rest of the system.
//
// Every operation reads the file afresh under a shared lock; every change
// takes an exclusive lock, re-reads, changes and replaces the file
// atomically, so a reader never sees a half-written file and no writer loses
// another's change, across processes. A missing file is an empty registry. A
// file that cannot be parsed makes every operation fail with
// ERROR_REGISTRY_CORRUPT and is never overwritten; LastErrorText() then names
// the file and the line.
//
// Thread-safe: a Key is a value (root + path) and holds nothing open. Names
// and values may not hold a line end or a NUL (ERROR_INVALID_PARAMETER).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error/hresult.h"

namespace qv::registry {

enum class Root { LocalMachine, ClassesRoot };

// Win32 error numbers of platform/error/hresult.h: ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND (no such key or value), ERROR_KEY_DELETED (the key
// went away after it was opened), ERROR_INVALID_PARAMETER (a malformed key
// path), ERROR_REGISTRY_CORRUPT (unparsable file), ERROR_REGISTRY_IO_FAILED
// (the file or its lock could not be read or written).
using Status = int32_t;

// An in-memory view of one key, handed to Update() for a batch of changes.
class Tree;

class Key {
 public:
  // Not open: every operation returns ERROR_INVALID_HANDLE. A failed Open or
  // Create leaves its `out` in this state.
  Key() = default;

  // Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
  // Path is relative to the root, parts separated by "\": "SOFTWARE\Corvena".
  [[nodiscard]] static Status Open(Root root, std::string_view path, Key& out);
  // Opens a key, creating it and its missing parents.
  [[nodiscard]] static Status Create(Root root, std::string_view path, Key& out);
  // Deletes a key with all its subkeys and values. A root itself (an empty
  // path) cannot be deleted: ERROR_INVALID_PARAMETER.
  [[nodiscard]] static Status Delete(Root root, std::string_view path);

  // Reads a string value; an empty name is the default value ("@").
  [[nodiscard]] Status QueryString(std::string_view name, std::string& value) const;
  [[nodiscard]] Status SetString(std::string_view name, std::string_view value) const;
  [[nodiscard]] Status DeleteValue(std::string_view name) const;
  // Names of the direct subkeys, in file order.
  [[nodiscard]] Status EnumSubkeys(std::vector<std::string>& names) const;
  // Name/value pairs of the key, in file order ("" for the default value).
  [[nodiscard]] Status EnumValues(std::vector<std::pair<std::string, std::string>>& values) const;

  Root root() const { return root_; }
  const std::string& path() const { return path_; }

 private:
  Key(Root root, std::string path) : root_(root), path_(std::move(path)), open_(true) {}
  Root root_ = Root::LocalMachine;
  std::string path_;   // as the caller spelled it, without leading or trailing "\"
  bool open_ = false;  // set by a successful Open or Create
};

// Several changes as one atomic replacement of the file. The callback works
// on the whole registry in memory; when it returns ERROR_SUCCESS the result is
// written, otherwise nothing changes and its status is returned. The
// callback runs under the registry's exclusive lock: it must work only on the
// Tree it is given; a Key operation or another Update from inside it returns
// ERROR_LOCK_VIOLATION instead of waiting for itself. An exception thrown by
// the callback is caught and nothing is written.
[[nodiscard]] Status Update(const std::function<Status(Tree&)>& change);

class Tree {
 public:
  virtual ~Tree() = default;
  // The same operations as Key's, on the registry in memory. A missing key
  // is ERROR_FILE_NOT_FOUND; SetString creates the key when it is missing.
  [[nodiscard]] virtual Status CreateKey(Root root, std::string_view path) = 0;
  [[nodiscard]] virtual Status DeleteKey(Root root, std::string_view path) = 0;
  [[nodiscard]] virtual Status SetString(Root root, std::string_view path, std::string_view name,
                                         std::string_view value) = 0;
  [[nodiscard]] virtual Status DeleteValue(Root root, std::string_view path,
                                           std::string_view name) = 0;
  [[nodiscard]] virtual Status QueryString(Root root, std::string_view path, std::string_view name,
                                           std::string& value) const = 0;
};

// The registry file of this process's home directory.
std::string RegistryFilePath();

// What the last failing operation on this thread found wrong, in code page
// 1252 like the rest of this interface, for example
// "/home/ana/.local/share/corvena/registry.reg line 7: expected \"Name\"=\"value\"".
std::string LastErrorText();

}  // namespace qv::registry
