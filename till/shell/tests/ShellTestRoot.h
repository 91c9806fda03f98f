// A fresh installation root per test, removed afterwards (tests run in parallel).
#pragma once
#include <string>

class ShellTestRoot {
 public:
  ShellTestRoot();
  ~ShellTestRoot();
  const std::string& Path() const { return root_; }
  // Full path of a file below the root ("DATA/LOG/CURRENT.TXT").
  std::string File(const std::string& rel) const { return root_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const;
  std::string Read(const std::string& rel) const;
  bool Exists(const std::string& rel) const;

 private:
  std::string root_;
};
