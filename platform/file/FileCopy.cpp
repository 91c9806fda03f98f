#include "platform/file/FileCopy.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/file/File.h"

namespace brenlo::file {

namespace {

bool CopyFileVia(const std::string& from, const std::string& to, bool replace, bool synced = true) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::string tmp = to + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    std::fclose(in);
    return false;
  }
  FILE* out = ::fdopen(fd, "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    ok = std::fwrite(buffer, 1, n, out) == n;
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (out) {
    ok = std::fflush(out) == 0 && (!synced || ::fsync(fd) == 0) && ok;
    ok = std::fclose(out) == 0 && ok;
  } else {
    ::close(fd);
  }
  if (ok) ok = replace ? std::rename(tmp.c_str(), to.c_str()) == 0 : MoveFileNoReplace(tmp, to);
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to) { return CopyFileVia(from, to, true); }

bool CopyFileReplacingUnsynced(const std::string& from, const std::string& to) {
  return CopyFileVia(from, to, true, false);
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) { return CopyFileVia(from, to, false); }

}  // namespace brenlo::file
