// The recent-event store: the last 50 input events and texts, written into the log when something
// went wrong.
#pragma once
#include <cstdint>
#include <string>

struct CRESEvent {
  int kind = 0;            // 1 input event, 2 text
  int64_t time = 0;
  uint16_t code = 0;
  uint64_t value = 0;
  uint16_t extra = 0;
  std::string text;
};

void RecentEventsAddInput(uint16_t code, uint64_t value, uint16_t extra);
void RecentEventsAddText(const char* text);
// One log line per entry, newest first; the entries stay.
void RecentEventsDump();
int RecentEventsCount();
