/*
 * Turns the outcome of registry operations into a status with an error text kept per thread, and
 * converts callers' code page 1252 paths and values to UTF-8. Fail() stores the text, counts the
 * failure and hands the status back, so the other functions can return its result directly.
 * Success leaves the earlier text in place.
 */
#include "platform/registry/reg_api.h"

#include "platform/text/cp1252.h"

namespace qv::registry::detail {

namespace {

thread_local std::string t_last_error;  // code page 1252
// Not reset on success, so two differing readings show that a failure was recorded between them.
thread_local unsigned t_failures = 0;
thread_local bool t_in_update = false;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

Status Fail(Status status, std::string_view utf8_text) {
  t_last_error = text::Utf8ToCp1252(utf8_text);
  ++t_failures;
  return status;
}

unsigned FailureCount() {
  return t_failures;
}

bool InUpdate() {
  return t_in_update;
}
// A flag, not a depth count: one call with false clears it however many calls with true came
// before.
void SetInUpdate(bool in_update) {
  t_in_update = in_update;
}

Status Reentered() {
  return Fail(ERROR_LOCK_VIOLATION,
              "registry operation inside an Update() change; use the Tree it was given");
}

Status ToKeyPath(Root root, std::string_view path, KeyPath& names, std::string* spelled) {
  if (!RegTree::ValidRoot(root)) return Fail(ERROR_INVALID_PARAMETER, "unknown registry root");
  if (!SplitKeyPath(path, names)) {
    return Fail(ERROR_INVALID_PARAMETER, "malformed key path " + Quoted(text::Cp1252ToUtf8(path)));
  }
  if (spelled != nullptr) {
    spelled->clear();
    // Joined before the conversion below, while the names are still in code page 1252: names A and
    // B give A\B.
    for (const std::string& name : names) {
      if (!spelled->empty()) *spelled += '\\';
      *spelled += name;
    }
  }
  for (std::string& name : names) name = text::Cp1252ToUtf8(name);
  return ERROR_SUCCESS;
}

Status ToStorable(std::string_view cp1252, const char* what, std::string& utf8) {
  // A value takes one line of the file and the writer escapes only backslashes and quotes, so a
  // line end could not be read back. On failure utf8 is left untouched.
  if (!StorableText(cp1252)) {
    return Fail(ERROR_INVALID_PARAMETER, std::string(what) + " holds a line end or a NUL");
  }
  utf8 = text::Cp1252ToUtf8(cp1252);
  return ERROR_SUCCESS;
}

Status NoKey(Root root, const KeyPath& names) {
  return Fail(ERROR_FILE_NOT_FOUND, "no key " + FullKeyName(root, names));
}

Status NoValue(Root root, const KeyPath& names, std::string_view utf8_name) {
  const std::string label =
      utf8_name.empty() ? std::string("default value") : "value " + Quoted(utf8_name);
  return Fail(ERROR_FILE_NOT_FOUND, "no " + label + " in " + FullKeyName(root, names));
}

Status KeyDeleted(Root root, const KeyPath& names) {
  return Fail(ERROR_KEY_DELETED, FullKeyName(root, names) + " has been deleted");
}

Status Load(RegTree& tree) {
  std::string error;
  const Status status = LoadRegistry(tree, error);
  return status == ERROR_SUCCESS ? status : Fail(status, error);
}

Status Change(const ChangeFn& change) {
  std::string error;
  const Status status = ChangeRegistry(change, error);
  // A failure of `change` itself has been recorded by it, with no `error`.
  if (status != ERROR_SUCCESS && !error.empty()) return Fail(status, error);
  return status;
}

}  // namespace qv::registry::detail

namespace qv::registry {

std::string LastErrorText() {
  return detail::t_last_error;
}

}  // namespace qv::registry
