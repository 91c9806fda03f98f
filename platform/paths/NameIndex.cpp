// A folder of many entries is indexed by its names (a NameTable): the watch is set before the folder is
// listed, so no change between the two is lost; each look-up first takes the notices that arrived.
// A lost notice (the kernel's queue overflowed) drops every index. A folder is read once to find that
// it is big (up to kIndexFrom entries), then listed whole once into its index.
#include "platform/paths/NameIndex.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/paths/NameTable.h"

namespace brenlo::paths {

namespace {

constexpr size_t kIndexFrom = 256;    // entries from which a folder is indexed rather than listed each time
constexpr size_t kMostFolders = 64;   // indexed folders at most; the least used one goes first

struct IndexedFolder {
  int watch = -1;
  NameTable names;
  uint64_t used = 0;
};

struct IndexState {
  std::mutex mutex;
  int notices = -1;   // inotify descriptor; -1 not opened yet, -2 not available
  std::unordered_map<std::string, IndexedFolder> folders;   // by on-disk path
  std::unordered_map<int, std::string> byWatch;
  uint64_t clock = 0;
  std::atomic<long> listings{0};
};

IndexState& NameIndexState() {
  static IndexState* state = new IndexState;
  return *state;
}

// removeWatch: false when the kernel has removed the watch already.
void IndexDrop(IndexState& st, const std::string& folder, bool removeWatch) {
  const auto it = st.folders.find(folder);
  if (it == st.folders.end()) return;
  if (removeWatch) ::inotify_rm_watch(st.notices, it->second.watch);
  st.byWatch.erase(it->second.watch);
  st.folders.erase(it);
}

void IndexDropAll(IndexState& st) {
  for (const auto& [folder, f] : st.folders) ::inotify_rm_watch(st.notices, f.watch);
  st.folders.clear();
  st.byWatch.clear();
}

void IndexTakeNotices(IndexState& st) {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(st.notices, buffer, sizeof buffer);
    if (n <= 0) return;
    for (const char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      p += sizeof(inotify_event) + e->len;
      if (e->mask & IN_Q_OVERFLOW) {
        IndexDropAll(st);
        continue;
      }
      const auto w = st.byWatch.find(e->wd);
      if (w == st.byWatch.end()) continue;
      if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        const std::string folder = w->second;
        IndexDrop(st, folder, (e->mask & IN_IGNORED) == 0);
        continue;
      }
      if (e->len == 0) continue;
      IndexedFolder& f = st.folders[w->second];
      const std::string name(e->name);
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) f.names.Add(name);
      if (e->mask & (IN_DELETE | IN_MOVED_FROM)) f.names.Remove(name);
    }
  }
}

// Lists the folder into names, at most `most` entries (0: all); false when it cannot be read. *whole
// tells whether every entry was read.
bool IndexList(IndexState& st, const std::string& folder, NameTable& names, size_t most, bool* whole) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  ++st.listings;
  *whole = true;
  while (const dirent* e = ::readdir(d)) {
    if (most && names.Size() >= most) {
      *whole = false;
      break;
    }
    const char* entry = e->d_name;
    if (std::strcmp(entry, ".") != 0 && std::strcmp(entry, "..") != 0) names.Add(entry);
  }
  ::closedir(d);
  return true;
}

std::string IndexSmallest(const NameTable& names, const std::string& name) {
  const std::vector<std::string> spellings = names.Spellings(name);
  if (spellings.empty()) return std::string();
  if (std::find(spellings.begin(), spellings.end(), name) != spellings.end()) return name;
  return *std::min_element(spellings.begin(), spellings.end());
}

// Indexes a folder listed as big: watch first, then list again. False when it cannot be watched.
bool IndexFolderOf(IndexState& st, const std::string& folder) {
  if (st.notices == -1) {
    st.notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (st.notices < 0) st.notices = -2;
  }
  if (st.notices < 0) return false;
  if (st.folders.size() >= kMostFolders) {
    const auto least = std::min_element(st.folders.begin(), st.folders.end(),
                                        [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    const std::string gone = least->first;
    IndexDrop(st, gone, true);
  }
  const int watch = ::inotify_add_watch(st.notices, folder.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                            IN_MOVE_SELF | IN_ONLYDIR);
  // A folder already watched under another path (the same folder reached by a link) is not indexed twice.
  if (watch < 0 || st.byWatch.count(watch)) return false;
  IndexedFolder f;
  f.watch = watch;
  bool whole = false;
  if (!IndexList(st, folder, f.names, 0, &whole)) {
    ::inotify_rm_watch(st.notices, watch);
    return false;
  }
  f.used = ++st.clock;
  st.byWatch[watch] = folder;
  st.folders[folder] = std::move(f);
  return true;
}

}  // namespace

std::string NameIndexFind(const std::string& dir, const std::string& name) {
  const std::string folder = dir.empty() ? "." : dir;
  IndexState& st = NameIndexState();
  std::lock_guard<std::mutex> hold(st.mutex);
  if (st.notices >= 0) IndexTakeNotices(st);
  auto it = st.folders.find(folder);
  if (it == st.folders.end()) {
    NameTable listed;
    bool whole = false;
    if (!IndexList(st, folder, listed, kIndexFrom, &whole)) return std::string();
    if (whole) return IndexSmallest(listed, name);
    if (!IndexFolderOf(st, folder)) {
      // Not watchable: listed whole each time.
      NameTable all;
      if (!IndexList(st, folder, all, 0, &whole)) return std::string();
      return IndexSmallest(all, name);
    }
    it = st.folders.find(folder);
  }
  it->second.used = ++st.clock;
  return IndexSmallest(it->second.names, name);
}

long NameIndexListings() { return NameIndexState().listings.load(); }

void NameIndexForget() {
  IndexState& st = NameIndexState();
  std::lock_guard<std::mutex> hold(st.mutex);
  if (st.notices >= 0) {
    IndexTakeNotices(st);
    IndexDropAll(st);
  }
}

}  // namespace brenlo::paths
