/*
 * Three public copies share one worker, which fills a temporary file beside the target and gives
 * it the target's name as its last step. They differ in whether an existing target is replaced,
 * whether the data is synced first, and whether bytes the caller already holds may stand in for
 * the source.
 */
#include "platform/file/FileCopy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/file/File.h"

namespace brenlo::file {

namespace {

// Writes all of the bytes to fd.
bool WriteBytes(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked: with 10 bytes and a first write of 6, done becomes
    // 6 and the next call offers the last 4.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool CopyFileVia(const std::string& from, const std::string& to, bool replace, bool synced = true,
                 const KnownBytes* known = nullptr) {
  // The same stamp means the same version of the file: the bytes read with it are its bytes.
  FileStamp now;
  const std::vector<uint8_t>* bytes =
      known && known->bytes && StampOf(from, now) && now == known->stamp ? known->bytes : nullptr;
  FILE* in = bytes ? nullptr : std::fopen(from.c_str(), "rb");
  if (!bytes && !in) return false;
  std::string tmp = to + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    if (in) std::fclose(in);
    return false;
  }
  bool ok = true;
  if (bytes) {
    ok = WriteBytes(fd, *bytes) && (!synced || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
  } else {
    FILE* out = ::fdopen(fd, "wb");
    ok = out != nullptr;
    char buffer[65536];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      ok = std::fwrite(buffer, 1, n, out) == n;
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (out) {
      // fflush must come before fsync, which knows nothing of stdio's buffer.
      ok = std::fflush(out) == 0 && (!synced || ::fsync(fd) == 0) && ok;
      ok = std::fclose(out) == 0 && ok;
    } else {
      ::close(fd);
    }
  }
  if (ok) ok = replace ? std::rename(tmp.c_str(), to.c_str()) == 0 : MoveFileNoReplace(tmp, to);
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to) { return CopyFileVia(from, to, true); }

bool CopyFileReplacingUnsynced(const std::string& from, const std::string& to, const KnownBytes* known) {
  return CopyFileVia(from, to, true, false, known);
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) { return CopyFileVia(from, to, false); }

}  // namespace brenlo::file
