// The names of the directories whose letter-case lookups this process made,
// read once and kept current by the kernel's change notices (inotify), so a
// lookup of a new name does not read its whole directory again.
//
// Scope: one set for the process, a listing per directory (by device and
// inode), made at its first lookup and kept while the directory exists.
// Each lookup first applies every notice the kernel has queued: the names
// this process and any other process created, renamed or removed there up
// to that moment, so a file another program made a moment before is found
// as a fresh read of the directory would find it. A listing is kept only
// on a local file system (ext4, XFS, Btrfs, tmpfs, overlay and the like),
// where the notices cover every change; on a network or FUSE file system,
// where changes made on another machine send none, and whenever notices
// cannot be had (no inotify, its watch limit reached, its queue overflowed),
// the directory is read at each lookup, as before.
#pragma once

#include <string>

namespace qv::file_detail {

enum class ListingAnswer {
  kNoListing,  // no listing for it: read the directory
  kNone,       // no entry has the name but for case
  kOne,        // one entry has it: `found`
  kSeveral,    // more than one: read the directory for the first one
};

// The entry of the directory `directory_fd`/`dir` whose name is `upper`
// (code page 1252, upper case as ToUpperCp1252 makes it) but for case.
ListingAnswer FindInListing(int directory_fd, const std::string& dir, const std::string& upper,
                            std::string* found);

}  // namespace qv::file_detail
