// Temporary installation roots for tests.
#include "platform/paths/TempRoot.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"

namespace brenlo::paths {

TempRoot::TempRoot() {
  std::string name = (std::filesystem::temp_directory_path() / "brenloXXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) {
    // Without a temporary folder the test cannot run sanely; fall back to a folder of our own.
    name = std::filesystem::absolute("brenlo-test-root").string();
    MakeDirs(name);
  }
  root_ = name;
  SetInstallRoot(root_);
}

TempRoot::~TempRoot() {
  SetInstallRoot("");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

bool TempRoot::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = Path(relative);
  MakeDirs(p.parent_path().string());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

std::string TempRoot::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace brenlo::paths
