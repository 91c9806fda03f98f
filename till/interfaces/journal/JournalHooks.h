// What the journal reads from the areas above it, filled by their Install().
#pragma once
#include <string>

namespace brenlo::journal {

struct JournalHooks {
  // The active key list (trading): its number, name and current page from 0; false when none is.
  bool (*activeKeyList)(int* number, std::string* name, int* page) = nullptr;
};

JournalHooks& Hooks();

}  // namespace brenlo::journal
