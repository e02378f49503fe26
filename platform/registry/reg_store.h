// The registry file on disk, shared by every process of the installation.
//
// A lock file beside it (registry.reg.lock) orders the processes and the
// threads: a read holds a shared flock on it, a change an exclusive one for
// the whole read-modify-write. A change writes the new text to
// registry.reg.tmp in the same directory, flushes it to disk and renames it
// over the file, so the file is always either the old text or the new one.
//
// Internal to platform/registry. Any thread; each call opens and closes its
// own lock descriptor, so a thread must not start a second call while one of
// its own holds the lock (it would wait for itself).
#pragma once

#include <functional>
#include <string>

#include "platform/registry/reg_tree.h"

namespace qv::registry::detail {

// Reads and parses the file under a shared lock into an empty tree. A
// missing file or home directory is an empty registry. Failures:
// ERROR_REGISTRY_CORRUPT, ERROR_REGISTRY_IO_FAILED, with `error` naming the
// file (UTF-8).
[[nodiscard]] Status LoadRegistry(RegTree& tree, std::string& error);

// Returns ERROR_SUCCESS, or a failure that leaves the file as it was. Sets
// `changed` only when it altered the tree.
using ChangeFn = std::function<Status(RegTree& tree, bool& changed)>;

// Under an exclusive lock: reads and parses the file, applies `change` and,
// when it succeeded and changed something, replaces the file. Creates the home
// directory when missing. A file that cannot be parsed is never replaced.
[[nodiscard]] Status ChangeRegistry(const ChangeFn& change, std::string& error);

}  // namespace qv::registry::detail
