// Line reader of text files (CR LF or LF).
#include "db/StdioFile.h"

#include <cstdlib>

CStdioFile::~CStdioFile() { Close(); }

bool CStdioFile::Open(const std::string& diskPath) {
  Close();
  file_ = std::fopen(diskPath.c_str(), "rb");
  return file_ != nullptr;
}

bool CStdioFile::ReadString(std::string& line) {
  line.clear();
  if (!file_) return false;
  char* buffer = nullptr;
  size_t capacity = 0;
  const ssize_t n = ::getline(&buffer, &capacity, file_);
  if (n > 0) line.assign(buffer, static_cast<size_t>(n));
  std::free(buffer);
  if (n <= 0) return false;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void CStdioFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
