#include "till/base/SaleStamp.h"

namespace salestamp {
uint64_t g_count = 0;
}  // namespace salestamp
