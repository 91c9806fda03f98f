// One journal record under construction: an XML element named after its kind with the four header
// children "ID", "timeutc", "T" and "till", then what its owner adds; handed to CJournal::Add.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include <pugixml.hpp>

// Collects what pugixml prints into a string (the journal's records; other links print their
// documents through it too).
class xml_CString_writer : public pugi::xml_writer {
 public:
  xml_CString_writer() { text.reserve(1000); }
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// Money in hundredths as "%.2f" of pounds: -150 is "-1.50", 5 is "0.05".
std::string FormatMoney(int32_t amount);

class CJournalRecord {
 public:
  explicit CJournalRecord(const char* name);
  pugi::xml_node Root() const { return root_; }
  const pugi::xml_document& Document() const { return doc_; }

  // Value forms; each appends a child named `name` to `parent` (the record when none is given).
  static pugi::xml_node Int(pugi::xml_node parent, const char* name, long long value);
  static pugi::xml_node Flag(pugi::xml_node parent, const char* name, bool value);
  static pugi::xml_node Time(pugi::xml_node parent, const char* name, std::time_t local);
  static pugi::xml_node U64(pugi::xml_node parent, const char* name, uint64_t value);
  static pugi::xml_node U32(pugi::xml_node parent, const char* name, uint32_t value);
  static pugi::xml_node Real(pugi::xml_node parent, const char* name, double value);
  static pugi::xml_node Char(pugi::xml_node parent, const char* name, char value);
  static pugi::xml_node Text(pugi::xml_node parent, const char* name, const std::string& value);
  static pugi::xml_node Money(pugi::xml_node parent, const char* name, int32_t value);
  pugi::xml_node Int(const char* name, long long value) { return Int(root_, name, value); }
  pugi::xml_node Flag(const char* name, bool value) { return Flag(root_, name, value); }
  pugi::xml_node U64(const char* name, uint64_t value) { return U64(root_, name, value); }
  pugi::xml_node U32(const char* name, uint32_t value) { return U32(root_, name, value); }
  pugi::xml_node Real(const char* name, double value) { return Real(root_, name, value); }
  pugi::xml_node Char(const char* name, char value) { return Char(root_, name, value); }
  pugi::xml_node Text(const char* name, const std::string& value) { return Text(root_, name, value); }
  pugi::xml_node Money(const char* name, int32_t value) { return Money(root_, name, value); }

  // The record as the daily file holds it: indented by one tab, lines ended by a line feed.
  std::string Print() const;

  // The next record's "ID" (1 at program start; never two equal).
  static uint32_t PeekNextId();
  static void ResetIds();
  // The next records' IDs follow `lastId` (an ID a journal file already holds) when they would not.
  static void ContinueIdsAfter(uint32_t lastId);

 private:
  pugi::xml_document doc_;
  pugi::xml_node root_;
};
