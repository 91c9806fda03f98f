// Files of the installation root by their system names (the till picks the letter case of new folders).
#pragma once
#include <cstdio>
#include <string>

#include "platform/paths/Paths.h"

inline std::string ReadSystemFile(const char* systemPath) {
  std::string text;
  if (FILE* f = std::fopen(brenlo::paths::Map(systemPath).c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) text.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  return text;
}

inline bool SystemFileExists(const char* systemPath) {
  return brenlo::paths::FileExists(brenlo::paths::Map(systemPath));
}
