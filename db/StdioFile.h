// A text file read line by line, as the record classes' CSV readers take it. Lines may end with CR LF
// or LF; the line end is removed. Bytes pass unchanged (Windows-1252).
#pragma once
#include "db/KWDB8Api.h"
#include <cstdio>
#include <string>

class KWDB8_API CStdioFile {
 public:
  CStdioFile() = default;
  ~CStdioFile();
  CStdioFile(const CStdioFile&) = delete;
  CStdioFile& operator=(const CStdioFile&) = delete;

  bool Open(const std::string& diskPath);
  bool IsOpen() const { return file_ != nullptr; }
  // The next line without its line end; false at the end of the file.
  bool ReadString(std::string& line);
  void Close();

 private:
  FILE* file_ = nullptr;
  char* buffer_ = nullptr;   // getline's buffer, kept from line to line
  size_t capacity_ = 0;
};
