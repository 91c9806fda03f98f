// Inside the loader: the current base folder as the record-file tables and the readers use it.
#pragma once
#include <string>

#include "oldload/recfile/RecTable.h"

namespace brenlo::oldload {

inline constexpr const char* kDefaultOldBase = "C:\\Orvapp";

// The base as a record-file base (its folder follows RelicloadBaseDir).
const RecBase* LoaderRecBase();
// base + "\" (only when missing; none for an empty base) + name: the system path.
std::string LoaderJoin(const char* name);
// A system path on this machine; "" when it cannot be mapped (an unknown drive).
std::string LoaderMap(const std::string& systemPath);

}  // namespace brenlo::oldload
