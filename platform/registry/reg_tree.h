// The registry in memory: two root keys, each a tree of keys holding string
// values, as the registry file describes it. Names and values are UTF-8, as
// the file holds them, so a rewrite keeps every character a person typed;
// registry.cpp converts to and from code page 1252 at the interface.
//
// Internal to platform/registry. A RegTree is a plain value owned by one
// operation on one thread.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry.h"

namespace qv::registry::detail {

// The form in which two names compare equal: ASCII letters and the accented
// letters of code page 1252 upper-cased, every other character as it is.
std::u16string FoldName(std::string_view utf8);

struct RegValue {
  std::string name;     // "" for the default value; the case it was created with
  std::u16string fold;  // FoldName(name)
  std::string data;
};

// A key's values and subkeys are found by their folded names through an
// index, so that a key of many values or subkeys is read and written in time
// linear in their number. Change the lists only through the members below,
// which keep the index.
struct RegKey {
  std::string name;  // the case it was created with
  std::u16string fold;
  std::vector<RegValue> values;  // in creation order; folds are unique
  std::vector<RegKey> subkeys;   // in creation order; folds are unique

  RegKey* FindSubkey(std::string_view subkey_name);
  const RegKey* FindSubkey(std::string_view subkey_name) const;
  // The subkey of that name, added at the end when missing.
  RegKey& AddSubkey(std::string_view subkey_name, bool& added);
  bool RemoveSubkey(std::string_view subkey_name);

  const RegValue* FindValue(std::string_view value_name) const;
  // Returns true when the key changed (a new value or a different text).
  bool SetValue(std::string_view value_name, std::string_view data);
  bool RemoveValue(std::string_view value_name);

 private:
  // Positions in `values` and `subkeys` by fold.
  std::unordered_map<std::u16string, size_t> value_index_;
  std::unordered_map<std::u16string, size_t> subkey_index_;
};

// A key path split into its names, root excluded; empty for the root itself.
using KeyPath = std::vector<std::string>;

class RegTree {
 public:
  RegKey& root(Root root) { return roots_[Index(root)]; }
  const RegKey& root(Root root) const { return roots_[Index(root)]; }

  RegKey* Find(Root root, const KeyPath& path);
  const RegKey* Find(Root root, const KeyPath& path) const;
  // Creates the key and its missing parents; `added` tells whether anything was.
  RegKey& Create(Root root, const KeyPath& path, bool& added);
  // Removes the key with its subtree; false when it does not exist. The root
  // itself cannot be removed.
  bool Remove(Root root, const KeyPath& path);

  static bool ValidRoot(Root root) { return Index(root) < 2; }

 private:
  static size_t Index(Root root) { return static_cast<size_t>(root); }
  RegKey roots_[2];
};

// The name of a root as the file spells it ("HKEY_LOCAL_MACHINE").
const char* RootName(Root root);
// Root by name, without regard to case; false for any other name.
bool RootFromName(std::string_view name, Root& root);

// Whether a text can be stored in the file as a name or a value: it must not
// hold a line end or a NUL, which the one-line-per-value format cannot carry.
bool StorableText(std::string_view text);

// How deep keys nest below a root, as in the Windows registry. Deeper keys
// are refused, in the file and through the interface, so that every walk of
// the tree stays shallow.
inline constexpr size_t kMaxKeyDepth = 512;

// Splits a key path ("SOFTWARE\Corvena") into names. Leading and trailing
// backslashes are dropped; an empty name between two backslashes, a name
// that is not storable or more than kMaxKeyDepth names make the path
// malformed (false).
bool SplitKeyPath(std::string_view path, KeyPath& names);

// "HKEY_LOCAL_MACHINE\SOFTWARE\Corvena", for messages and section headers.
std::string FullKeyName(Root root, const KeyPath& path);

}  // namespace qv::registry::detail
