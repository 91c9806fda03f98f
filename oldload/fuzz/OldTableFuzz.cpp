// A small table of the older till program (servers, card links, restaurant tables, departments, groups:
// "DATA\SRVR.DAT" and the others) as any bytes, the first byte choosing the table: opened into its
// sorted index, walked both ways, each record's key found again, one record written back changed and
// one deleted. A file from outside must fail with a code, never crash, hang or read past a record.
#include <cstdint>
#include <string>
#include <vector>

#include "oldload/recfile/OldTables.h"
#include "oldload/recfile/RecTable.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  if (size < 1) return 0;
  static const ol::OldTable kinds[] = {ol::OldTable::kServers, ol::OldTable::kCardLinks, ol::OldTable::kTables,
                                       ol::OldTable::kDepartments, ol::OldTable::kGroups};
  ol::RecBase base;
  base.folder = root.Root();
  ol::RecTable t = ol::MakeOldTable(kinds[data[0] % 5], &base);
  root.Write(std::string("DATA/") + (t.fileName + 5), std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (ol::rfOpen(t) != ol::kRecOk) {
    ol::rfClose(t);
    return 0;
  }
  std::vector<unsigned char> record(t.recordSize), entry(t.entrySize);
  std::vector<std::vector<unsigned char>> seen;
  for (int rc = ol::rfFirst(record.data(), t); rc == ol::kRecOk && seen.size() < 1000; rc = ol::rfNext(record.data(), t))
    seen.push_back(record);
  for (int rc = ol::rfLast(record.data(), t), n = 0; rc == ol::kRecOk && n < 1000; rc = ol::rfPrevious(record.data(), t), ++n) {
  }
  for (const auto& r : seen) {
    ol::rfKeyOf(r.data(), entry.data(), t);
    ol::rfFind(entry.data(), t);
    ol::rfFindAtOrAfter(entry.data(), t);
  }
  if (!seen.empty()) {
    std::vector<unsigned char> changed = seen.front();
    const size_t last = changed.size() - 1;   // every table's records are longer than their status
    if (last > 2 && last < changed.size()) changed[last] = static_cast<unsigned char>(changed[last] ^ 0x5A);
    ol::rfWrite(changed.data(), t);
    std::vector<unsigned char> gone = seen.back();
    ol::rfDelete(gone.data(), t);
  }
  char digits[ol::kCardDigits + 1];
  if (t.recordSize == ol::kCardLinkRecordSize && !seen.empty()) ol::CardUnpack(seen.front().data() + 2, digits, ol::kCardDigits);
  ol::rfClose(t);
  return 0;
}
