/*
 * Carries out each key operation as a complete pass over the registry file. A reading call loads a
 * fresh tree and searches it; a changing call gives Change() a function that edits the tree and
 * reports whether anything altered. A Key holds just a root, a path and an open flag, so the key
 * is searched for again in every operation and may have gone since it was opened. Arguments are
 * checked and converted to UTF-8 before the file is touched, and results are converted back to
 * code page 1252 on the way out.
 */
#include "platform/registry/registry.h"

#include "platform/home/home.h"
#include "platform/registry/reg_api.h"
#include "platform/text/cp1252.h"

namespace qv::registry {

using detail::Change;
using detail::Fail;
using detail::KeyDeleted;
using detail::KeyPath;
using detail::Load;
using detail::NoKey;
using detail::NoValue;
using detail::RegKey;
using detail::RegTree;
using detail::RegValue;
using detail::ToKeyPath;
using detail::ToStorable;

namespace {

// The names of an open key, or why it cannot be used.
Status OpenKeyPath(bool open, Root root, const std::string& path, KeyPath& names) {
  // Tested before the path is used: a default Key has an empty path, which would otherwise stand
  // for the root HKEY_LOCAL_MACHINE.
  if (!open) return Fail(ERROR_INVALID_HANDLE, "the key is not open");
  if (detail::InUpdate()) return detail::Reentered();
  return ToKeyPath(root, path, names);
}

}  // namespace

// Loads the file merely to confirm that the key exists; the tree is dropped on return and no lock
// outlives the call.
Status Key::Open(Root root, std::string_view path, Key& out) {
  // Reset first, so that each failure return below leaves `out` not open, even if it held a good
  // key before.
  out = Key();
  if (detail::InUpdate()) return detail::Reentered();
  KeyPath names;
  std::string spelled;
  // `spelled` receives the caller's own spelling without the outer backslashes, which path() later
  // returns; the key in the file may be spelled in another case.
  if (Status status = ToKeyPath(root, path, names, &spelled); status != ERROR_SUCCESS) {
    return status;
  }
  RegTree tree;
  if (Status status = Load(tree); status != ERROR_SUCCESS) return status;
  if (tree.Find(root, names) == nullptr) return NoKey(root, names);
  out = Key(root, std::move(spelled));
  return ERROR_SUCCESS;
}

Status Key::Create(Root root, std::string_view path, Key& out) {
  out = Key();
  if (detail::InUpdate()) return detail::Reentered();
  KeyPath names;
  std::string spelled;
  if (Status status = ToKeyPath(root, path, names, &spelled); status != ERROR_SUCCESS) {
    return status;
  }
  const Status status = Change([&](RegTree& tree, bool& changed) {
    // `changed` doubles as the `added` flag: it turns true if any key on the path had to be made,
    // and an existing path causes no rewrite.
    tree.Create(root, names, changed);
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  out = Key(root, std::move(spelled));
  return ERROR_SUCCESS;
}

Status Key::Delete(Root root, std::string_view path) {
  if (detail::InUpdate()) return detail::Reentered();
  KeyPath names;
  if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
  // Refused before Change(), so the mistake is reported without taking the exclusive lock or
  // reading the file.
  if (names.empty()) return Fail(ERROR_INVALID_PARAMETER, "a root key cannot be deleted");
  return Change([&](RegTree& tree, bool& changed) {
    if (!tree.Remove(root, names)) return NoKey(root, names);
    changed = true;
    return ERROR_SUCCESS;
  });
}

// `value` is written only at the end, so a failed query leaves the caller's text as it was.
Status Key::QueryString(std::string_view name, std::string& value) const {
  KeyPath names;
  if (Status status = OpenKeyPath(open_, root_, path_, names); status != ERROR_SUCCESS) {
    return status;
  }
  RegTree tree;
  if (Status status = Load(tree); status != ERROR_SUCCESS) return status;
  const RegKey* key = tree.Find(root_, names);
  // The key was there when it was opened, so its absence is reported as a deletion and not as a
  // missing key.
  if (key == nullptr) return KeyDeleted(root_, names);
  const std::string file_name = text::Cp1252ToUtf8(name);
  const RegValue* found = key->FindValue(file_name);
  if (found == nullptr) return NoValue(root_, names, file_name);
  value = text::Utf8ToCp1252(found->data);
  return ERROR_SUCCESS;
}

// Const because the Key itself does not change, only the file. Both texts are converted before
// Change(), so a refused one never takes the exclusive lock.
Status Key::SetString(std::string_view name, std::string_view value) const {
  KeyPath names;
  std::string file_name, file_value;
  if (Status status = OpenKeyPath(open_, root_, path_, names); status != ERROR_SUCCESS) {
    return status;
  }
  if (Status status = ToStorable(name, "value name", file_name); status != ERROR_SUCCESS) {
    return status;
  }
  if (Status status = ToStorable(value, "value", file_value); status != ERROR_SUCCESS) {
    return status;
  }
  return Change([&](RegTree& tree, bool& changed) {
    // Find() and not Create(): a write through a Key whose key was deleted must not bring it back.
    RegKey* key = tree.Find(root_, names);
    if (key == nullptr) return KeyDeleted(root_, names);
    changed = key->SetValue(file_name, file_value);
    return ERROR_SUCCESS;
  });
}

// A missing value is a failure, so the file is not rewritten for it; a second delete of the same
// name gives ERROR_FILE_NOT_FOUND.
Status Key::DeleteValue(std::string_view name) const {
  KeyPath names;
  if (Status status = OpenKeyPath(open_, root_, path_, names); status != ERROR_SUCCESS) {
    return status;
  }
  const std::string file_name = text::Cp1252ToUtf8(name);
  return Change([&](RegTree& tree, bool& changed) {
    RegKey* key = tree.Find(root_, names);
    if (key == nullptr) return KeyDeleted(root_, names);
    if (!key->RemoveValue(file_name)) return NoValue(root_, names, file_name);
    changed = true;
    return ERROR_SUCCESS;
  });
}

// The list is cleared before any check, so after a failure it is empty and holds no names from an
// earlier call.
Status Key::EnumSubkeys(std::vector<std::string>& subkeys) const {
  subkeys.clear();
  KeyPath names;
  if (Status status = OpenKeyPath(open_, root_, path_, names); status != ERROR_SUCCESS) {
    return status;
  }
  RegTree tree;
  if (Status status = Load(tree); status != ERROR_SUCCESS) return status;
  const RegKey* key = tree.Find(root_, names);
  if (key == nullptr) return KeyDeleted(root_, names);
  for (const RegKey& subkey : key->subkeys) subkeys.push_back(text::Utf8ToCp1252(subkey.name));
  return ERROR_SUCCESS;
}

// Cleared first, as in EnumSubkeys(). Names and texts come from one loaded tree, so the pairs
// belong together even while other processes write.
Status Key::EnumValues(std::vector<std::pair<std::string, std::string>>& values) const {
  values.clear();
  KeyPath names;
  if (Status status = OpenKeyPath(open_, root_, path_, names); status != ERROR_SUCCESS) {
    return status;
  }
  RegTree tree;
  if (Status status = Load(tree); status != ERROR_SUCCESS) return status;
  const RegKey* key = tree.Find(root_, names);
  if (key == nullptr) return KeyDeleted(root_, names);
  for (const RegValue& value : key->values) {
    values.emplace_back(text::Utf8ToCp1252(value.name), text::Utf8ToCp1252(value.data));
  }
  return ERROR_SUCCESS;
}

// Built anew from the current home on each call, so a home set later takes effect at once.
std::string RegistryFilePath() {
  return platform::CorvenaHome() + "/registry.reg";
}

}  // namespace qv::registry
