// What the interface functions of registry.h share: the thread's error text,
// the guard against registry calls from inside an Update() callback, and the
// conversion of the callers' code-page-1252 arguments to the file's UTF-8.
//
// Internal to platform/registry. Per-thread state only.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/reg_store.h"
#include "platform/registry/reg_tree.h"

namespace qv::registry::detail {

// Records the text (UTF-8, as every message is built) as this thread's
// LastErrorText() and returns the status.
Status Fail(Status status, std::string_view utf8_text);
// How many times Fail() has run on this thread.
unsigned FailureCount();

// True while this thread runs an Update() callback, which holds the lock.
bool InUpdate();
void SetInUpdate(bool in_update);
// ERROR_LOCK_VIOLATION: a registry call from inside an Update() callback.
Status Reentered();

// A caller's key path (code page 1252) as names in file form (UTF-8); the
// normalized spelling (code page 1252) goes to `spelled` when asked for.
Status ToKeyPath(Root root, std::string_view path, KeyPath& names, std::string* spelled = nullptr);
// A name or value for the file; `what` names it in the error text.
Status ToStorable(std::string_view cp1252, const char* what, std::string& utf8);

Status NoKey(Root root, const KeyPath& names);
Status NoValue(Root root, const KeyPath& names, std::string_view utf8_name);
Status KeyDeleted(Root root, const KeyPath& names);

// LoadRegistry / ChangeRegistry, with their failures recorded by Fail().
Status Load(RegTree& tree);
Status Change(const ChangeFn& change);

}  // namespace qv::registry::detail
