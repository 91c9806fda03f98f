// The exchange files as a payment program or the benches' hand rounds handle them: plain stdio, no
// rules of the drivers (no size rule, no own-user modes).
#pragma once
#include <cstdio>
#include <string>

namespace eftbench {

// The whole file into text; false when it cannot be opened.
inline bool ReadAll(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[512];
  text.clear();
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return true;
}

// Writes text under a working name and renames it to path.
inline void WriteRenamed(const std::string& path, const std::string& text) {
  const std::string working = path + ".tmp";
  std::FILE* f = std::fopen(working.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  std::rename(working.c_str(), path.c_str());
}

}  // namespace eftbench
