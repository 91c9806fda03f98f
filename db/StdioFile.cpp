// Line reader of text files (CR LF or LF).
#include "db/StdioFile.h"

#include <cstdlib>

// Hands out a file's lines one by one through a single getline buffer, which survives Close and is
// freed only here.
CStdioFile::~CStdioFile() {
  Close();
  std::free(buffer_);
}

bool CStdioFile::Open(const std::string& diskPath) {
  Close();
  file_ = std::fopen(diskPath.c_str(), "rb");
  return file_ != nullptr;
}

bool CStdioFile::ReadString(std::string& line) {
  line.clear();
  if (!file_) return false;
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n <= 0) return false;
  line.assign(buffer_, static_cast<size_t>(n));
  // The line feed goes first, so that a carriage return before it becomes the last character.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void CStdioFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
