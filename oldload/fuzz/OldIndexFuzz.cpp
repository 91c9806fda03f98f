// An indexed record file of the older till program as any bytes (the first four bytes tell how many
// of the rest are the data file, the others are its first index file): the table is opened, walked
// both ways, searched, added to and deleted from. Files from outside must fail with a code, never
// crash, hang or read past a buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/btree/BtEngine.h"
#include "platform/paths/TempRoot.h"

namespace bt = brenlo::oldload::bt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  if (size < 4) return 0;
  uint32_t split;
  std::memcpy(&split, data, 4);
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  split %= uint32_t(rest.size() + 1);
  root.Write("X.dt", rest.substr(0, split));
  root.Write("X.nx0", rest.substr(split));
  const std::string base = root.Path("X");
  const int h = bt::btOpen(base);
  if (h > 0) {
    std::vector<unsigned char> r(size_t(bt::btRecordLength(h)) + 32, 0);
    int steps = 0;
    for (int rc = bt::btStart(h, r.data()); rc == 1 && bt::btStatus() != -1 && steps < 100000; ++steps)
      rc = bt::btNext(h, r.data());
    for (int rc = bt::btEnd(h, r.data()); rc == 1 && bt::btStatus() != -2 && steps < 200000; ++steps)
      rc = bt::btPrev(h, r.data());
    std::memset(r.data(), 'k', r.size());
    bt::btFind(h, r.data());
    bt::btRead(h, r.data());
    bt::btAdd(h, r.data());
    if (bt::btStart(h, r.data()) == 1) bt::btDelete(h);
    bt::btCount(h);
    bt::btClose(h);
  }
  bt::btCloseAll();
  bt::nodFreeAll();
  return 0;
}
