// Temporary installation roots for tests.
#include "platform/paths/TempRoot.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"

namespace brenlo::paths {

TempRoot::TempRoot() {
  std::string name = (std::filesystem::temp_directory_path() / "brenloXXXXXX").string();
  // mkdtemp puts the letters it chose in place of the X's in name itself.
  if (::mkdtemp(name.data()) == nullptr) {
    // Without a temporary folder the test cannot run sanely; fall back to a folder of our own.
    name = std::filesystem::absolute("brenlo-test-root").string();
    MakeDirs(name);
  }
  root_ = name;
  SetInstallRoot(root_);
}

TempRoot::~TempRoot() {
  // InstallRoot() falls back to the environment or its default, not to the root selected before
  // this one; PreparedRoot restores that itself.
  SetInstallRoot("");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  std::filesystem::remove_all(root_ + ".deliver", ec);
}

bool TempRoot::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = Path(relative);
  MakeDirs(p.parent_path().string());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here brings a failed write, such as one to a full disk, into the result; the
  // destructor would drop it.
  return static_cast<bool>(out.flush());
}

bool TempRoot::Deliver(const std::string& relative, const std::string& bytes) const {
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path p = Path(relative);
  // For the root /tmp/brenloAb12Cd the first file is staged as /tmp/brenloAb12Cd.deliver/1. A
  // sibling of the root is normally on the same file system, which rename needs.
  const std::filesystem::path staged = root_ + ".deliver/" + std::to_string(++serial);
  MakeDirs(staged.parent_path().string());
  MakeDirs(p.parent_path().string());
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(staged, p, error);
  return !error;
}

std::string TempRoot::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string PreparedRoot(const std::string& name, const std::function<bool()>& prepare) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path folder = exe.parent_path() / name;
  const std::string prefix = exe.filename().string() + ".";
  // The time the program file was last written tells one build from another.
  const std::string current = prefix + std::to_string(fs::last_write_time(exe, ec).time_since_epoch().count());
  const fs::path prepared = folder / current;
  if (fs::exists(prepared, ec)) return prepared.string();
  // another build's folder, or one it was making; never one that this build's processes are making
  for (const fs::directory_entry& old : fs::directory_iterator(folder, ec)) {
    const std::string entry = old.path().filename().string();
    // With the prefix "tests." and current "tests.200", this removes "tests.100" and
    // "tests.100.41" but keeps "tests.200.42", which process 42 of this build is filling.
    if (entry.rfind(prefix, 0) == 0 && entry.rfind(current, 0) != 0) fs::remove_all(old.path(), ec);
  }
  const std::string selected = InstallRoot();
  bool made = false;
  // Each process copies into a folder of its own. The final name appears only through the rename
  // below, so the early return above does not meet a half-copied folder.
  const fs::path mine = prepared.string() + "." + std::to_string(static_cast<long>(::getpid()));
  {
    TempRoot root;
    made = prepare();
    if (made) {
      fs::create_directories(folder, ec);
      // Must happen inside this block, as root's destructor deletes the folder being copied.
      fs::copy(root.Root(), mine, fs::copy_options::recursive, ec);
      made = !ec;
    }
  }
  // Needed even when prepare failed, since root's destructor has cleared the selection.
  SetInstallRoot(selected);
  if (!made) {
    fs::remove_all(mine, ec);
    return std::string();
  }
  fs::rename(mine, prepared, ec);
  if (ec) fs::remove_all(mine, ec);   // another process published it first
  return fs::exists(prepared, ec) ? prepared.string() : std::string();
}

bool CopyPrepared(const std::string& prepared, const std::string& relative, const TempRoot& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path from = fs::path(prepared) / relative;
  // An empty prepared is how PreparedRoot reports failure; joined with relative, it would name a
  // folder below the current one.
  if (prepared.empty() || !fs::is_directory(from, ec)) return false;
  fs::copy(from, root.Path(relative), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace brenlo::paths
