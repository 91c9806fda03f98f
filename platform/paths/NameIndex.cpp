// A folder of many entries is indexed by its upper-case names: the watch is set before the folder is
// listed, so no change between the two is lost; each look-up first takes the notices that arrived.
// A lost notice (the kernel's queue overflowed) drops every index.
#include "platform/paths/NameIndex.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/text/Text.h"

namespace brenlo::paths {

namespace {

constexpr size_t kIndexFrom = 256;    // entries from which a folder is indexed rather than listed each time
constexpr size_t kMostFolders = 64;   // indexed folders at most; the least used one goes first

struct IndexedFolder {
  int watch = -1;
  std::unordered_map<std::string, std::vector<std::string>> names;   // upper-case name -> spellings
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

void IndexAdd(IndexedFolder& f, const std::string& name) {
  std::vector<std::string>& spellings = f.names[text::ToUpper(name)];
  if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) spellings.push_back(name);
}

void IndexRemove(IndexedFolder& f, const std::string& name) {
  const auto it = f.names.find(text::ToUpper(name));
  if (it == f.names.end()) return;
  std::vector<std::string>& spellings = it->second;
  spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  if (spellings.empty()) f.names.erase(it);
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
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) IndexAdd(f, name);
      if (e->mask & (IN_DELETE | IN_MOVED_FROM)) IndexRemove(f, name);
    }
  }
}

// Lists the folder into f; false when it cannot be read.
bool IndexList(IndexState& st, const std::string& folder, IndexedFolder& f) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  ++st.listings;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry != "." && entry != "..") IndexAdd(f, entry);
  }
  ::closedir(d);
  return true;
}

std::string IndexSmallest(const IndexedFolder& f, const std::string& name) {
  const auto it = f.names.find(text::ToUpper(name));
  if (it == f.names.end() || it->second.empty()) return std::string();
  const std::vector<std::string>& spellings = it->second;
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
  if (!IndexList(st, folder, f)) {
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
    IndexedFolder listed;
    if (!IndexList(st, folder, listed)) return std::string();
    if (listed.names.size() < kIndexFrom || !IndexFolderOf(st, folder)) return IndexSmallest(listed, name);
    it = st.folders.find(folder);
  }
  it->second.used = ++st.clock;
  return IndexSmallest(it->second, name);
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
