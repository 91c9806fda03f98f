#include "oldload/RecFile.h"

#include <cstring>

#include "oldload/recfile/OldTables.h"
#include "oldload/recfile/RecTable.h"

namespace brenlo::oldload {
namespace {

struct CardLinks {
  RecBase base;
  RecTable table = MakeOldTable(OldTable::kCardLinks, &base);
};

CardLinks& Cards() {
  static CardLinks cards;
  return cards;
}

bool Usable(const void* record, int size) { return record && size >= kRecFileRecordSize && Cards().table.file; }

}  // namespace

int RecFileOpen(const char* root) {
  CardLinks& c = Cards();
  c.base.folder = root ? root : "C:\\Tpro";
  return rfOpen(c.table) == kRecOk ? 1 : 0;
}

int RecFileClose() {
  rfClose(Cards().table);
  return 1;
}

int RecFileFindAdd(void* record, int size) {
  if (!Usable(record, size)) return 0;
  RecTable& t = Cards().table;
  unsigned char entry[32];
  rfKeyOf(record, entry, t);
  if (rfFind(entry, t) == kRecOk) return rfReadCurrent(record, t) == kRecOk ? 1 : 0;
  SetLive(record);
  return rfWrite(record, t) == kRecOk ? 1 : 0;
}

int RecFileFindCard(void* record, int size) {
  if (!Usable(record, size)) return 0;
  RecTable& t = Cards().table;
  unsigned char entry[32];
  rfKeyOf(record, entry, t);
  return rfFind(entry, t) == kRecOk && rfReadCurrent(record, t) == kRecOk ? 1 : 0;
}

int RecFileFind(int number, void* record, int size) {
  if (!Usable(record, size)) return 0;
  RecTable& t = Cards().table;
  for (uint32_t i = 0; i < t.count; ++i) {
    const unsigned char* entry = t.index.data() + size_t(i) * t.entrySize;
    int32_t value;
    std::memcpy(&value, entry + kCardEntryValueOffset, sizeof value);
    if (value == number) {
      rfSetCurrent(entry, t);
      return rfReadCurrent(record, t) == kRecOk ? 1 : 0;
    }
  }
  return 0;
}

int RecFileFirst(void* record, int size) {
  if (!Usable(record, size)) return 0;
  RecTable& t = Cards().table;
  unsigned char kind[2];
  std::memcpy(kind, static_cast<unsigned char*>(record) + kRecKindOffset, 2);
  unsigned char scratch[kRecFileRecordSize];
  for (int rc = rfFirst(scratch, t); rc == kRecOk; rc = rfNext(scratch, t)) {
    if (std::memcmp(scratch + kRecKindOffset, kind, 2) == 0) {
      std::memcpy(record, scratch, sizeof scratch);
      return 1;
    }
  }
  return 0;
}

int RecFileWrite(const void* record, int size) {
  if (!Usable(record, size)) return 0;
  unsigned char copy[kRecFileRecordSize];
  std::memcpy(copy, record, sizeof copy);
  SetLive(copy);
  return rfWrite(copy, Cards().table) == kRecOk ? 1 : 0;
}

int RecFileDelete(const void* record, int size) {
  if (!Usable(record, size)) return 0;
  unsigned char copy[kRecFileRecordSize];
  std::memcpy(copy, record, sizeof copy);
  return rfDelete(copy, Cards().table) == kRecOk ? 1 : 0;
}

int RecFileCount() { return int(rfCount(Cards().table)); }

bool RecFileIsOpen() { return Cards().table.file != nullptr; }

}  // namespace brenlo::oldload
