/*
 * Copies files in blocks, measures how much memory can be allocated, compares prefixes and takes
 * comma-separated lines apart. The copy maps both paths, opens the source before the target and
 * now and then lets go of the system lock, so a caller that holds it must expect other threads to
 * run in the middle. The line reader keeps its place in the caller's pos, so fields are read by
 * calling it with the same variable until it returns 0.
 */
#include "till/opdb/TillRoutines.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"

namespace {

constexpr size_t kCopyBufferStart = 4096;
constexpr size_t kCopyBufferMin = 128;
// With the full buffer this is a pause every 409600 bytes, with the smallest one every 12800.
constexpr int kCopyYieldBlocks = 100;

// Gives the system lock up for a moment when the calling thread holds it.
void CopyYield() {
  // The lock is taken back only if it was given up here; otherwise the thread would end up holding
  // a lock it did not have before. What the lock guards may have changed meanwhile.
  const bool held = SysReleaseIfOwner() != 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (held) SysReserve();
}

// Compares device and inode, so two spellings of a path or a link to the same file are recognised.
// False when either does not exist, as with a target yet to be made.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int FileCopyEx(int noYield, const char* source, const char* target) {
  size_t size = kCopyBufferStart;
  char* buffer = nullptr;
  // Tries 4096, 2048 and so on down to 128 bytes; at 64 it gives up, before any file is touched.
  while (!(buffer = static_cast<char*>(std::malloc(size)))) {
    size /= 2;
    if (size < kCopyBufferMin) return kFileCopyNoBuffer;
  }
  const std::string from = source && *source ? brenlo::paths::Map(source) : std::string();
  const std::string to = target && *target ? brenlo::paths::Map(target) : std::string();
  FILE* in = from.empty() ? nullptr : std::fopen(from.c_str(), "rb");
  struct stat st {};
  // On Linux a directory can be opened for reading and fails only at the first read, by which time
  // the target would already be emptied.
  if (in && (fstat(fileno(in), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(in);
    in = nullptr;
  }
  if (!in) {
    std::free(buffer);
    return kFileCopySourceFailed;
  }
  // Opening the source as its own target would empty it before it is read.
  FILE* out = to.empty() || SameFile(from, to) ? nullptr : std::fopen(to.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    std::free(buffer);
    return kFileCopyTargetFailed;
  }
  bool failed = false;
  int blocks = 0;
  for (;;) {
    const size_t got = std::fread(buffer, 1, size, in);
    if (got == 0) {
      // A read of 0 bytes is either the end of the file or an error; only ferror tells them apart.
      failed = std::ferror(in) != 0;
      break;
    }
    if (std::fwrite(buffer, 1, got, out) != got) {
      failed = true;
      break;
    }
    if (++blocks % kCopyYieldBlocks == 0 && !noYield) CopyYield();
  }
  std::free(buffer);
  std::fclose(in);
  // The last buffered bytes may be written only here, so a full disk can show up as late as this.
  if (std::fclose(out) != 0) failed = true;
  if (!failed) return kFileCopyDone;
  // Only a regular file is removed, so that a device given as target stays.
  if (stat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(to.c_str());
  LogPrintf("FileCopy %s to %s failed: %s", source ? source : "", target ? target : "", std::strerror(errno));
  return kFileCopyWriteFailed;
}

int FileCopy(const char* source, const char* target) { return FileCopyEx(0, source, target); }

int MemoryProbe(int64_t* largest, int64_t* total) {
  constexpr int kBlocks = 50;
  if (total) {
    std::vector<void*> blocks;
    size_t size = 8192;
    int64_t sum = 0;
    // The blocks are held together until all are counted. A failed size is halved and stays
    // halved: 49 blocks of 8192 and one of 4096 give 405504 and still count as 50.
    while (static_cast<int>(blocks.size()) < kBlocks && size > 0) {
      if (void* p = std::malloc(size)) {
        blocks.push_back(p);
        sum += static_cast<int64_t>(size);
      } else {
        size /= 2;
      }
    }
    for (void* p : blocks) std::free(p);
    *total = sum;
    // Returns without writing largest.
    if (static_cast<int>(blocks.size()) == kBlocks) return 1;
  }
  if (largest) {
    size_t best = 0;
    for (;;) {
      size_t step = 1;
      bool grew = false;
      // The step doubles until an allocation fails, then starts again at 1 from the best size.
      // With a limit of 10: 1, 3, 7, then 8, 10, then 11 fails and the search ends. The condition
      // stops the loop when the sum wraps around.
      while (best + step > best) {
        void* p = std::malloc(best + step);
        if (!p) break;
        std::free(p);
        best += step;
        step *= 2;
        grew = true;
      }
      if (!grew) break;
    }
    *largest = static_cast<int64_t>(best);
  }
  return 0;
}

int StrBegins(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix ? prefix : "");
  if (std::strlen(text ? text : "") < n) return -1;
  const int c = std::memcmp(text, prefix, n);   // compares as unsigned bytes
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int StrBeginsNoCase(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix ? prefix : "");
  if (std::strlen(text ? text : "") < n) return -1;
  // With an empty prefix text may be null, so the comparison is skipped and the result is 0.
  const int c = n ? strncasecmp(text, prefix, n) : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CsvField(const char* line, int& pos, std::string& field) {
  if (!line || pos < 0) return 0;
  const size_t len = std::strlen(line);
  if (static_cast<size_t>(pos) >= len) return 0;
  const char* start = line + pos;
  const char* comma = std::strchr(start, ',');
  const size_t n = comma ? static_cast<size_t>(comma - start) : len - static_cast<size_t>(pos);
  field.assign(start, n);
  // Steps over the comma, or one past the end after the last field: for 12,"ab" pos goes 0, 3, 8,
  // and the next call returns 0 as the length is 7.
  pos += static_cast<int>(n) + 1;
  if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') && field.back() == field.front())
    field = field.substr(1, field.size() - 2);
  return 1;
}

int CsvFieldInt(const char* line, int& pos, int& value) {
  std::string field;
  if (!CsvField(line, pos, field)) return 0;
  // Text without leading digits gives 0 and still counts as a field; value is left alone only when
  // there is no field.
  value = static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
  return 1;
}
