/*
 * Creates a temporary folder, makes it the installation root, and reads and writes test files
 * below it until the destructor deletes it.
 */
#include "till/shell/tests/ShellTestRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"

ShellTestRoot::ShellTestRoot() {
  std::string templ = (std::filesystem::temp_directory_path() / "shellXXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable string.
  root_ = mkdtemp(templ.data());
  brenlo::paths::SetInstallRoot(root_);
}

ShellTestRoot::~ShellTestRoot() {
  std::error_code ec;
  // Failure goes into ec instead of being thrown, as a throw from a destructor would end the test
  // program.
  std::filesystem::remove_all(root_, ec);
}

void ShellTestRoot::Write(const std::string& rel, const std::string& content) const {
  std::filesystem::path p = File(rel);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string ShellTestRoot::Read(const std::string& rel) const {
  std::ifstream in(File(rel), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ShellTestRoot::Exists(const std::string& rel) const { return std::filesystem::exists(File(rel)); }
