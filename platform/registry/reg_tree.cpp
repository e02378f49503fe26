/*
 * Keeps each key's values and subkeys in vectors in creation order, beside hash maps from folded
 * name to vector position. Lookups fold the name and go through the map; additions and removals
 * update map and vector together, and a removal also renumbers the positions behind it. The tree
 * functions walk a path from one of two roots through these members. Keys are held by value, so
 * adding or removing a subkey can invalidate pointers to its siblings and everything below them.
 */
#include "platform/registry/reg_tree.h"

#include <algorithm>

#include "platform/text/cp1252.h"

namespace qv::registry::detail {

std::u16string FoldName(std::string_view utf8) {
  std::u16string units = text::Utf8ToUtf16(utf8);
  for (char16_t& unit : units) {
    if (unit < 0x80) {
      if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
      continue;
    }
    // Characters of the code page fold as the code page upper-cases them;
    // the rest (UnicodeToCp1252 gives '?') stay as they are.
    const char byte = text::UnicodeToCp1252(unit);
    // A real question mark is ASCII and was handled above, so here '?' can only mean that the code
    // page lacks the character.
    if (byte == '?') continue;
    const std::string upper = text::ToUpperCp1252(std::string_view(&byte, 1));
    if (upper.size() == 1) unit = text::Cp1252ToUnicode(static_cast<unsigned char>(upper[0]));
  }
  return units;
}

namespace {

// Renumbers an index after an element was erased at `gone`.
void Renumber(std::unordered_map<std::u16string, size_t>& index, size_t gone) {
  // The erased entry must already be out of the index. With position 1 gone, positions 2 and 3
  // become 1 and 2.
  for (auto& [fold, position] : index) {
    if (position > gone) --position;
  }
}

}  // namespace

RegKey* RegKey::FindSubkey(std::string_view subkey_name) {
  const auto it = subkey_index_.find(FoldName(subkey_name));
  return it == subkey_index_.end() ? nullptr : &subkeys[it->second];
}

const RegKey* RegKey::FindSubkey(std::string_view subkey_name) const {
  return const_cast<RegKey*>(this)->FindSubkey(subkey_name);
}

RegKey& RegKey::AddSubkey(std::string_view subkey_name, bool& added) {
  std::u16string folded = FoldName(subkey_name);
  // The size before the append is the position the new key will take. The map copies the fold,
  // which leaves `folded` intact for the move below.
  const auto [it, inserted] = subkey_index_.try_emplace(folded, subkeys.size());
  if (!inserted) return subkeys[it->second];
  RegKey& key = subkeys.emplace_back();
  key.name = std::string(subkey_name);
  key.fold = std::move(folded);
  // Only ever set, never cleared, so one flag can gather the result over a whole path.
  added = true;
  return key;
}

bool RegKey::RemoveSubkey(std::string_view subkey_name) {
  const auto it = subkey_index_.find(FoldName(subkey_name));
  if (it == subkey_index_.end()) return false;
  // Read before the erase, which invalidates the iterator.
  const size_t gone = it->second;
  subkey_index_.erase(it);
  subkeys.erase(subkeys.begin() + static_cast<std::ptrdiff_t>(gone));
  Renumber(subkey_index_, gone);
  return true;
}

const RegValue* RegKey::FindValue(std::string_view value_name) const {
  const auto it = value_index_.find(FoldName(value_name));
  return it == value_index_.end() ? nullptr : &values[it->second];
}

bool RegKey::SetValue(std::string_view value_name, std::string_view data) {
  std::u16string folded = FoldName(value_name);
  const auto [it, inserted] = value_index_.try_emplace(folded, values.size());
  if (!inserted) {
    RegValue& value = values[it->second];
    // An equal text counts as no change, which lets a caller skip rewriting the file.
    if (value.data == data) return false;
    value.data = std::string(data);
    return true;
  }
  values.push_back(RegValue{std::string(value_name), std::move(folded), std::string(data)});
  return true;
}

bool RegKey::RemoveValue(std::string_view value_name) {
  const auto it = value_index_.find(FoldName(value_name));
  if (it == value_index_.end()) return false;
  const size_t gone = it->second;
  value_index_.erase(it);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(gone));
  Renumber(value_index_, gone);
  return true;
}

// An empty path gives the root itself.
RegKey* RegTree::Find(Root root, const KeyPath& path) {
  RegKey* key = &roots_[Index(root)];
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

const RegKey* RegTree::Find(Root root, const KeyPath& path) const {
  return const_cast<RegTree*>(this)->Find(root, path);
}

RegKey& RegTree::Create(Root root, const KeyPath& path, bool& added) {
  RegKey* key = &roots_[Index(root)];
  // With A present, the path A\B\C adds B and C and sets `added`. Each step appends only to the
  // current key's own list, so the pointer stays valid.
  for (const std::string& name : path) key = &key->AddSubkey(name, added);
  return *key;
}

bool RegTree::Remove(Root root, const KeyPath& path) {
  if (path.empty()) return false;
  // The key lives in its parent's list, so the parent does the removal and the subtree goes with
  // it. A one-name path has the root as parent.
  RegKey* parent = Find(root, KeyPath(path.begin(), path.end() - 1));
  return parent != nullptr && parent->RemoveSubkey(path.back());
}

const char* RootName(Root root) {
  return root == Root::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
}

bool RootFromName(std::string_view name, Root& root) {
  for (Root candidate : {Root::LocalMachine, Root::ClassesRoot}) {
    if (text::EqualsNoCaseCp1252(name, RootName(candidate))) {
      root = candidate;
      return true;
    }
  }
  return false;
}

bool StorableText(std::string_view text) {
  // The explicit length keeps the NUL in the set; without it the literal would end there.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool SplitKeyPath(std::string_view path, KeyPath& names) {
  names.clear();
  const size_t first = path.find_first_not_of('\\');
  // Empty or nothing but backslashes: the root, with no names.
  if (first == std::string_view::npos) return true;
  path = path.substr(first, path.find_last_not_of('\\') - first + 1);
  for (;;) {
    const size_t cut = path.find('\\');
    const std::string_view name = path.substr(0, cut);
    // The depth is tested before adding, so the 513th name is refused. On failure `names` keeps
    // the names gathered so far.
    if (name.empty() || !StorableText(name) || names.size() == kMaxKeyDepth) return false;
    names.emplace_back(name);
    if (cut == std::string_view::npos) return true;
    path.remove_prefix(cut + 1);
  }
}

std::string FullKeyName(Root root, const KeyPath& path) {
  std::string full = RootName(root);
  for (const std::string& name : path) {
    full += '\\';
    full += name;
  }
  return full;
}

}  // namespace qv::registry::detail
