// Update(): several changes to the registry as one replacement of the file.
#include "platform/registry/registry.h"

#include <exception>
#include <new>
#include <string>

#include "platform/registry/reg_api.h"
#include "platform/text/cp1252.h"

namespace qv::registry {

namespace detail {
namespace {

// The registry in memory for one Update() callback.
class TreeChange final : public Tree {
 public:
  explicit TreeChange(RegTree& tree) : tree_(tree) {}

  // A key that already exists is a success and does not mark the tree as changed.
  Status CreateKey(Root root, std::string_view path) override {
    KeyPath names;
    if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
    bool added = false;
    tree_.Create(root, names, added);
    changed_ |= added;
    return ERROR_SUCCESS;
  }

  Status DeleteKey(Root root, std::string_view path) override {
    KeyPath names;
    if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
    // Without this check Remove() would answer false for the root, and the caller would be told
    // that the key is missing.
    if (names.empty()) return Fail(ERROR_INVALID_PARAMETER, "a root key cannot be deleted");
    if (!tree_.Remove(root, names)) return NoKey(root, names);
    changed_ = true;
    return ERROR_SUCCESS;
  }

  // Path, name and value are all converted before the tree is touched, so a refused argument does
  // not leave a new empty key behind.
  Status SetString(Root root, std::string_view path, std::string_view name,
                   std::string_view value) override {
    KeyPath names;
    std::string file_name, file_value;
    if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
    if (Status status = ToStorable(name, "value name", file_name); status != ERROR_SUCCESS) {
      return status;
    }
    if (Status status = ToStorable(value, "value", file_value); status != ERROR_SUCCESS) {
      return status;
    }
    bool added = false;
    RegKey& key = tree_.Create(root, names, added);
    // SetValue() must stand left of ||: with `added` first, a newly created key would skip the
    // call and lose its value.
    changed_ |= key.SetValue(file_name, file_value) || added;
    return ERROR_SUCCESS;
  }

  Status DeleteValue(Root root, std::string_view path, std::string_view name) override {
    KeyPath names;
    if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
    RegKey* key = tree_.Find(root, names);
    if (key == nullptr) return NoKey(root, names);
    // Converted without ToStorable(), since a name that is only looked up does not reach the file;
    // one that cannot be stored is simply not found.
    const std::string file_name = text::Cp1252ToUtf8(name);
    if (!key->RemoveValue(file_name)) return NoValue(root, names, file_name);
    changed_ = true;
    return ERROR_SUCCESS;
  }

  // Sees the changes made earlier in the same callback. `value` is assigned only on success.
  Status QueryString(Root root, std::string_view path, std::string_view name,
                     std::string& value) const override {
    KeyPath names;
    if (Status status = ToKeyPath(root, path, names); status != ERROR_SUCCESS) return status;
    const RegKey* key = tree_.Find(root, names);
    if (key == nullptr) return NoKey(root, names);
    const std::string file_name = text::Cp1252ToUtf8(name);
    const RegValue* found = key->FindValue(file_name);
    if (found == nullptr) return NoValue(root, names, file_name);
    value = text::Utf8ToCp1252(found->data);
    return ERROR_SUCCESS;
  }

  // Stays true once set, even when a later call undoes the change, such as a key created and
  // deleted again in one callback.
  bool changed() const { return changed_; }

 private:
  RegTree& tree_;         // read under the exclusive lock of the running Update()
  bool changed_ = false;  // whether the file must be rewritten
};

// Marks this thread as inside an Update() callback however the callback ends.
class UpdateScope {
 public:
  UpdateScope() { SetInUpdate(true); }
  // A copy would clear the thread's mark when it is destroyed, while the callback is still
  // running.
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;
  // Clears the mark instead of restoring an earlier state; Update() refuses to nest, so there is
  // no outer scope to restore.
  ~UpdateScope() { SetInUpdate(false); }
};

}  // namespace
}  // namespace detail

using detail::RegTree;
using detail::TreeChange;
using detail::UpdateScope;

// The re-entry check comes before Change(), which would wait for the lock this thread already
// holds. The callback then works on a TreeChange over the loaded tree, and its status decides
// whether the result is written.
Status Update(const std::function<Status(Tree&)>& change) {
  if (detail::InUpdate()) return detail::Reentered();
  if (!change) return detail::Fail(ERROR_INVALID_PARAMETER, "no change given to Update()");
  return detail::Change([&](RegTree& tree, bool& changed) {
    TreeChange view(tree);
    // Taken before the callback, so that a later comparison shows whether a failure was recorded
    // while it ran.
    const unsigned failures = detail::FailureCount();
    Status status;
    {
      UpdateScope scope;
      try {
        status = change(view);
      } catch (const std::bad_alloc&) {
        return detail::Fail(ERROR_NOT_ENOUGH_MEMORY, "out of memory in an Update() change");
      } catch (const std::exception& e) {
        return detail::Fail(E_UNEXPECTED, std::string("Update() change threw: ") + e.what());
      } catch (...) {
        return detail::Fail(E_UNEXPECTED, "Update() change threw an exception");
      }
    }
    // A failing Tree call has already recorded a precise text, which is kept. A status the
    // callback made up itself, such as ERROR_ACCESS_DENIED, has none, so a general one is recorded
    // with its number.
    if (status != ERROR_SUCCESS && detail::FailureCount() == failures) {
      return detail::Fail(status, "the Update() change returned " + std::to_string(status) +
                                      "; nothing was written");
    }
    // May be true together with a failure status; the status wins and the file stays as it was.
    changed = view.changed();
    return status;
  });
}

}  // namespace qv::registry
