#include "platform/file/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/cp1252.h"

namespace qv::file_detail {
namespace {

// File systems whose every change, by any process, sends its notice here.
bool NoticesCoverEveryChange(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<uint64_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case 0x2FC12FC1:  // ZFS
      return true;
    default:
      return false;
  }
}

// The key of an entry: its name in code page 1252, upper case; none for a
// name that code page cannot hold, which could not be asked for.
bool KeyOf(const std::string& utf8, std::string* key) {
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    *key = qv::text::ToUpperCp1252(utf8);
    return true;
  }
  const std::string cp1252 = qv::text::Utf8ToCp1252(utf8);
  if (qv::text::Cp1252ToUtf8(cp1252) != utf8) return false;
  *key = qv::text::ToUpperCp1252(cp1252);
  return true;
}

struct Listing {
  int watch = -1;
  std::unordered_map<std::string, std::vector<std::string>> names;  // key -> entries

  void Add(const std::string& name) {
    std::string key;
    if (!KeyOf(name, &key)) return;
    std::vector<std::string>& same = names[key];
    if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
  }
  void Remove(const std::string& name) {
    std::string key;
    if (!KeyOf(name, &key)) return;
    const auto it = names.find(key);
    if (it == names.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) names.erase(it);
  }
};

// Directories listed at once; beyond it every listing is dropped and made
// again on demand (a run works in one or two directories).
constexpr size_t kMostListings = 32;

class Listings {
 public:
  ListingAnswer Find(int directory_fd, const std::string& dir, const std::string& upper,
                     std::string* found) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!Ready()) return ListingAnswer::kNoListing;
    ApplyNotices();
    struct stat st {};
    if (fstatat(directory_fd, dir.c_str(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
      return ListingAnswer::kNoListing;
    }
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    auto it = by_id_.find(id);
    if (it == by_id_.end()) {
      it = Read(directory_fd, dir, id);
      if (it == by_id_.end()) return ListingAnswer::kNoListing;
    }
    const auto same = it->second.names.find(upper);
    if (same == it->second.names.end()) return ListingAnswer::kNone;
    if (same->second.size() != 1) return ListingAnswer::kSeveral;
    *found = same->second.front();
    return ListingAnswer::kOne;
  }

 private:
  // The notices' descriptor of this process; a child made by fork that
  // shares its parent's drops what it inherited and takes its own, so the
  // two never read each other's notices.
  bool Ready() {
    if (notices_ >= 0 && owner_ == getpid()) return true;
    if (notices_ >= 0) {
      (void)close(notices_);
      notices_ = -1;
      by_id_.clear();
      by_watch_.clear();
    }
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    owner_ = getpid();
    return notices_ >= 0;
  }

  void DropAll() {
    for (const auto& [id, listing] : by_id_) (void)inotify_rm_watch(notices_, listing.watch);
    by_id_.clear();
    by_watch_.clear();
  }

  // Every notice queued so far, applied to its listing.
  void ApplyNotices() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = read(notices_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;  // EAGAIN: nothing more is queued
      }
      for (ssize_t at = 0; at < n;) {
        const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
        if ((notice->mask & IN_Q_OVERFLOW) != 0) {
          DropAll();
          continue;
        }
        const auto watch = by_watch_.find(notice->wd);
        if (watch == by_watch_.end()) continue;
        const auto listing = by_id_.find(watch->second);
        if ((notice->mask & IN_IGNORED) != 0) {  // the directory is gone
          if (listing != by_id_.end()) by_id_.erase(listing);
          by_watch_.erase(watch);
          continue;
        }
        if (listing == by_id_.end() || notice->len == 0) continue;
        const std::string name = notice->name;
        if ((notice->mask & (IN_CREATE | IN_MOVED_TO)) != 0) listing->second.Add(name);
        if ((notice->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) listing->second.Remove(name);
      }
    }
  }

  // The listing of a directory not listed yet: the watch first, then the
  // read, so that no change falls between the two.
  std::map<std::pair<dev_t, ino_t>, Listing>::iterator Read(int directory_fd,
                                                            const std::string& dir,
                                                            std::pair<dev_t, ino_t> id) {
    const int fd = openat(directory_fd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return by_id_.end();
    DIR* entries = fdopendir(fd);
    if (entries == nullptr) {
      (void)close(fd);
      return by_id_.end();
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_dev != id.first || st.st_ino != id.second ||
        !NoticesCoverEveryChange(fd)) {
      closedir(entries);
      return by_id_.end();
    }
    if (by_id_.size() >= kMostListings) DropAll();
    const std::string through = "/proc/self/fd/" + std::to_string(fd);
    const int watch = inotify_add_watch(
        notices_, through.c_str(),
        IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_ONLYDIR);
    if (watch < 0) {
      closedir(entries);
      return by_id_.end();
    }
    Listing listing;
    listing.watch = watch;
    bool complete = true;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(entries);
      if (entry == nullptr) {
        complete = errno == 0;
        break;
      }
      const std::string name = entry->d_name;
      if (name != "." && name != "..") listing.Add(name);
    }
    closedir(entries);  // closes `fd` too
    if (!complete) {
      (void)inotify_rm_watch(notices_, watch);
      return by_id_.end();
    }
    // A watch already given to another directory is that directory's no
    // longer (its inode was reused after a removal not yet noticed).
    if (const auto old = by_watch_.find(watch); old != by_watch_.end()) by_id_.erase(old->second);
    by_watch_[watch] = id;
    return by_id_.insert_or_assign(id, std::move(listing)).first;
  }

  std::mutex mutex_;
  int notices_ = -1;
  pid_t owner_ = 0;
  std::map<std::pair<dev_t, ino_t>, Listing> by_id_;
  std::unordered_map<int, std::pair<dev_t, ino_t>> by_watch_;
};

}  // namespace

ListingAnswer FindInListing(int directory_fd, const std::string& dir, const std::string& upper,
                            std::string* found) {
  // Never destroyed: a lookup may run while the process ends.
  static Listings* const listings = new Listings;
  return listings->Find(directory_fd, dir, upper, found);
}

}  // namespace qv::file_detail
