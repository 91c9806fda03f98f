// The old product and barcode tables: indexed record files of the engine in oldload/btree, walked in
// the order of their first index. Their record lengths are checked at open, so a reader's buffer of
// one record always holds what the engine reads.
#include <cstdint>
#include <cstring>
#include <string>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"
#include "oldload/btree/BtEngine.h"

namespace brenlo::oldload {
namespace {

int g_Prod = 0;
int g_Barc = 0;

// "%s\DATA\PROD" with the base.
std::string TableName(const char* table) { return std::string(RelicloadBase()) + "\\DATA\\" + table; }

int OpenTable(const char* table, int length, int& handle) {
  const int h = bt::btOpen(TableName(table));
  if (h <= 0) return -37;
  if (bt::btRecordLength(h) != length) {
    bt::btClose(h);
    bt::btError = 109;
    return -37;
  }
  handle = h;
  return 0;
}

int Result(int rc) { return rc == 1 ? 0 : bt::btError; }

}  // namespace

extern "C" {

int DLprod_open() {
  bt::btError = 0;
  return OpenTable("PROD", kOldProductSize, g_Prod);
}

int DLprod_first(void* record) {
  bt::btError = 0;
  bt::btSelect(g_Prod, 0);
  bt::btError = 0;
  return Result(bt::btStart(g_Prod, record));
}

int DLprod_next(void* record) {
  bt::btError = 0;
  bt::btSelect(g_Prod, 0);
  bt::btError = 0;
  const int rc = bt::btNext(g_Prod, record);
  if (rc == 1 && bt::btStatus() == -1) return 2;
  return Result(rc);
}

int DLprod_close() {
  bt::btError = 0;
  const int rc = bt::btClose(g_Prod);
  g_Prod = 0;
  return rc;
}

int DLbarc_open() { return OpenTable("BARC", kOldBarcodeSize, g_Barc); }

int DLbarc_first(void* record) { return Result(bt::btStart(g_Barc, record)); }

int DLbarc_next(void* record) {
  const int rc = bt::btNext(g_Barc, record);
  if (rc == 1 && bt::btStatus() == -1) return 2;
  return Result(rc);
}

int DLbarc_close() {
  const int rc = bt::btClose(g_Barc);
  g_Barc = 0;
  return rc;
}

prod_def* GetOrv8Prod(const void* oldRecord) {
  static prod_def out;
  if (!oldRecord) return nullptr;
  const auto* old = static_cast<const unsigned char*>(oldRecord);
  int32_t plu;
  std::memcpy(&plu, old + 20, 4);
  if (plu >= 999800) return nullptr;
  auto* bytes = reinterpret_cast<unsigned char*>(&out);
  std::memcpy(bytes, old, 20);
  const int64_t wide = plu;
  std::memcpy(bytes + 20, &wide, 8);
  std::memcpy(bytes + 28, old + 24, kOldProductSize - 24);
  return &out;
}

}  // extern "C"

}  // namespace brenlo::oldload
