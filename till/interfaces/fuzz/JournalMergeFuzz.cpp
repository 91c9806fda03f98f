// Two journal files as any bytes (the input split at its first NUL: the tills' copy, then the master's
// daily file): the copy's records merged into the daily file in order of their times, duplicates once;
// a daily file that cannot be read is kept aside and replaced.
#include <cstdint>
#include <string>

#include "platform/file/FileMeta.h"
#include "platform/paths/TempRoot.h"
#include "till/interfaces/journal/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  root.Write("src.xml", bytes.substr(0, split));
  root.Write("dst.xml", split == std::string::npos ? std::string() : bytes.substr(split + 1));
  brenlo::file::FileRemove(root.Path("dst.xml.bad"));
  CJournal::Merge(root.Path("src.xml"), root.Path("dst.xml"));
  return 0;
}
