/*
 * Builds one journal record as a pugixml tree and prints it as text. The constructor takes a
 * number from a process-wide counter and writes the header; the value forms then turn each value
 * to text and append it, so children stand in the order of the calls. The counter outlives the
 * records and can be moved past numbers a file already holds.
 */
#include "till/interfaces/journal/JournalRecord.h"

#include <atomic>
#include <cstdio>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/journal/Journal.h"

using brenlo::text::Format;

namespace {

// Counted across days for the life of the program; atomic so two threads never take one number.
std::atomic<uint32_t>& NextId() {
  // A number is used up when a record is constructed, so a record dropped before it is added
  // leaves a gap.
  static std::atomic<uint32_t> id{1};
  return id;
}

// The text of a child element; a number is written by pugixml itself (the same decimal digits as
// "%lld" and "%llu"), without a formatted string of its own first.
template <typename Value>
pugi::xml_node Child(pugi::xml_node parent, const char* name, Value value) {
  pugi::xml_node n = parent.append_child(name);
  n.text().set(value);
  return n;
}
pugi::xml_node Child(pugi::xml_node parent, const char* name, const std::string& text) {
  return Child(parent, name, text.c_str());
}

constexpr size_t kMoneyTextSize = 32;
// The longest text, "-21474836.48", has 12 characters and fits the buffer.
void MoneyText(char (&text)[kMoneyTextSize], int32_t amount) { std::snprintf(text, sizeof text, "%.2f", amount / 100.0); }

}  // namespace

std::string FormatMoney(int32_t amount) {
  char text[kMoneyTextSize];
  MoneyText(text, amount);
  return text;
}

CJournalRecord::CJournalRecord(const char* name) {
  root_ = doc_.append_child(name);
  // One clock reading serves both time children, so they cannot differ by a second.
  const std::time_t now = CJournal::Now();
  Int("ID", NextId().fetch_add(1));
  Time(root_, "timeutc", now);
  U64("T", static_cast<uint64_t>(now));
  Int("till", g_TillNo);
}

pugi::xml_node CJournalRecord::Int(pugi::xml_node parent, const char* name, long long value) {
  return Child(parent, name, value);
}
pugi::xml_node CJournalRecord::Flag(pugi::xml_node parent, const char* name, bool value) {
  return Child(parent, name, value ? "true" : "false");
}
// Written in the process's time zone, as localtime_r gives it, with no zone mark in the text.
pugi::xml_node CJournalRecord::Time(pugi::xml_node parent, const char* name, std::time_t local) {
  std::tm tm{};
  localtime_r(&local, &tm);
  return Child(parent, name,
               Format("%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec));
}
pugi::xml_node CJournalRecord::U64(pugi::xml_node parent, const char* name, uint64_t value) {
  return Child(parent, name, static_cast<unsigned long long>(value));
}
pugi::xml_node CJournalRecord::U32(pugi::xml_node parent, const char* name, uint32_t value) {
  return Child(parent, name, static_cast<unsigned long long>(value));
}
pugi::xml_node CJournalRecord::Real(pugi::xml_node parent, const char* name, double value) {
  pugi::xml_node n = parent.append_child(name);
  // Six significant digits, not decimals: 1234567 comes out as "1.23457e+06".
  n.text().set(value, 6);   // "%g"
  return n;
}
pugi::xml_node CJournalRecord::Char(pugi::xml_node parent, const char* name, char value) {
  return Child(parent, name, std::string(1, value));
}
pugi::xml_node CJournalRecord::Text(pugi::xml_node parent, const char* name, const std::string& value) {
  return Child(parent, name, value);
}
pugi::xml_node CJournalRecord::Money(pugi::xml_node parent, const char* name, int32_t value) {
  char text[kMoneyTextSize];   // without a string of its own
  MoneyText(text, value);
  return Child(parent, name, static_cast<const char*>(text));
}

std::string CJournalRecord::Print() const {
  xml_CString_writer out;
  // Printing the node, unlike saving the document, adds no XML declaration, so records can follow
  // one another in one text.
  doc_.print(out, "\t", pugi::format_indent, pugi::encoding_auto, 0);
  return out.text;
}

uint32_t CJournalRecord::PeekNextId() { return NextId().load(); }
void CJournalRecord::ResetIds() { NextId() = 1; }
void CJournalRecord::ContinueIdsAfter(uint32_t lastId) {
  uint32_t next = NextId().load();
  // The counter only moves forward here: at 5 with lastId 9 it becomes 10, at 12 it stays. A
  // failed exchange reloads `next`, so a number taken meanwhile by another thread is seen.
  while (next <= lastId && !NextId().compare_exchange_weak(next, lastId + 1)) {
  }
}
