// recfiletool: the sorted record files of the older till program (servers, tables, departments,
// groups, card links) below a folder: list, find, write, delete, and the change marker for peers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "oldload/recfile/OldTables.h"
#include "oldload/recfile/RecTable.h"

namespace ol = brenlo::oldload;

namespace {

const char kUsage[] =
    "usage: recfiletool --base DIR TABLE COMMAND [ARGS]\n"
    "  TABLE: srvr (DATA\\SRVR.DAT), tabl (DATA\\TABLE.DAT), dept (DATA\\DEPT.DAT), grp (DATA\\GROUP.DAT),\n"
    "         cctab (DATA\\CCTAB.DAT); the file is made empty when missing\n"
    "  list                        every live record in key order, then 'count N'\n"
    "  find KEY                    the record of that key, or 'find -1'\n"
    "  write KEY [FIELDS]          stores a live record (in place for a key it has, else appended):\n"
    "                              srvr NUM NAME, tabl NUM [NAME], grp NUM NAME, dept NUM GROUP NAME,\n"
    "                              cctab DIGITS TABLE; prints 'write <code>'\n"
    "  delete KEY                  marks the record ZZ in place; prints 'delete <code>'\n"
    "  marker                      writes the change marker (X.UPD beside X.DAT); prints its name\n"
    "Records print as relicdump prints them, key first; a card as its digits and its table.\n";

// Ties the TABLE word of the command line to the table it opens and to the layout that Print and
// Fill use.
struct Kind {
  const char* word;
  ol::OldTable table;
};
const Kind kKinds[] = {{"srvr", ol::OldTable::kServers},
                       {"tabl", ol::OldTable::kTables},
                       {"dept", ol::OldTable::kDepartments},
                       {"grp", ol::OldTable::kGroups},
                       {"cctab", ol::OldTable::kCardLinks}};

// The fields have a fixed width and hold a terminating zero only when the text is shorter, so the
// length is bounded by width: a name of 22 bytes is returned whole.
std::string Text(const unsigned char* p, size_t width) {
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width));
}
unsigned U16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
// Keeps the low 16 bits: 65537 is stored as 1 and -1 as 65535. The bytes are copied in the
// machine's order, which matches the low-byte-first U16 on a little-endian machine; memcpy needs
// no alignment.
void Put16(unsigned char* p, long v) {
  const uint16_t x = uint16_t(v);
  std::memcpy(p, &x, 2);
}
// Cuts the text at width and adds no terminator. A shorter text ends correctly only because the
// record was zeroed beforehand.
void PutText(unsigned char* p, const std::string& s, size_t width) { std::memcpy(p, s.data(), std::min(width, s.size())); }

// The number is at byte 2 in the four numbered tables. The name is at 4 for servers and groups but
// at 6 for tables and departments; a department has its group at 4.
void Print(ol::OldTable t, const unsigned char* r) {
  switch (t) {
    case ol::OldTable::kServers: std::printf("%u %s\n", U16(r + 2), Text(r + 4, 22).c_str()); break;
    case ol::OldTable::kTables: std::printf("%u %s\n", U16(r + 2), Text(r + 6, 22).c_str()); break;
    case ol::OldTable::kGroups: std::printf("%u %s\n", U16(r + 2), Text(r + 4, 22).c_str()); break;
    case ol::OldTable::kDepartments: std::printf("%u grp %u %s\n", U16(r + 2), U16(r + 4), Text(r + 6, 22).c_str()); break;
    case ol::OldTable::kCardLinks: {
      // One byte more than the digits, for the terminator that printf needs.
      char digits[ol::kCardDigits + 1];
      ol::CardUnpack(r + 2, digits, ol::kCardDigits);
      int16_t table;
      std::memcpy(&table, r + ol::kCardValueOffset, 2);
      std::printf("%s %d\n", digits, table);
      break;
    }
  }
}

// The key (and for write the fields) into a record; false when the words do not fit.
bool Fill(ol::OldTable t, const std::vector<std::string>& w, bool full, unsigned char* r) {
  // With full false only the key is set, which is enough for find and delete; write also needs the
  // fields. The status bytes are not set here, main does that through SetLive.
  if (w.empty()) return false;
  if (t == ol::OldTable::kCardLinks) {
    // A card key is 1 to 20 decimal digits. Anything else is refused before CardPack sees it.
    if (w[0].empty() || w[0].size() > 20 || w[0].find_first_not_of("0123456789") != std::string::npos) return false;
    ol::CardPack(w[0].c_str(), r + 2, ol::kCardDigits);
    if (full) {
      if (w.size() < 2) return false;
      Put16(r + ol::kCardValueOffset, std::strtol(w[1].c_str(), nullptr, 10));
    }
    return true;
  }
  // strtol gives 0 for a word that does not begin with a number, so such a word means key 0.
  Put16(r + 2, std::strtol(w[0].c_str(), nullptr, 10));
  if (!full) return true;
  switch (t) {
    case ol::OldTable::kServers:
      if (w.size() < 2) return false;
      PutText(r + 4, w[1], 22);
      return true;
    case ol::OldTable::kTables:
      // The name is optional for a table; without it the field keeps its zeros and prints as
      // empty.
      if (w.size() > 1) PutText(r + 6, w[1], 22);
      return true;
    case ol::OldTable::kGroups:
      if (w.size() < 2) return false;
      PutText(r + 4, w[1], 22);
      return true;
    case ol::OldTable::kDepartments:
      if (w.size() < 3) return false;
      Put16(r + 4, std::strtol(w[1].c_str(), nullptr, 10));
      PutText(r + 6, w[2], 22);
      return true;
    // Card links have already returned above and do not get here.
    default: return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string base;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Options must come before TABLE, as the first other word ends the loop. A --base with nothing
    // after it also ends it, and is then caught by the check below if no folder was given before.
    if (a == "--base" && i + 1 < argc)
      base = std::filesystem::absolute(argv[++i]).string();
    else
      break;
  }
  if (base.empty() || argc - i < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (std::strcmp(k.word, argv[i]) == 0) kind = &k;
  if (!kind) {
    std::fprintf(stderr, "recfiletool: unknown table '%s'\n", argv[i]);
    return 2;
  }
  const std::string command = argv[i + 1];
  const std::vector<std::string> words(argv + i + 2, argv + argc);
  // Handed to MakeOldTable by address, so it is declared before t and lives as long as t does.
  ol::RecBase folder{base};
  ol::RecTable t = ol::MakeOldTable(kind->table, &folder);
  // Handled before rfOpen, so writing the marker does not need the table to be opened here.
  if (command == "marker") {
    if (!ol::rfWriteChangeMarker(t)) {
      std::printf("marker failed\n");
      return 1;
    }
    std::string name = t.fileName;
    // Replaces the last three characters of the name: DEPT.DAT is printed as DEPT.UPD.
    std::printf("marker %s\n", (name.substr(0, name.size() - 3) + "UPD").c_str());
    return 0;
  }
  const int open = ol::rfOpen(t);
  if (open != 0) {
    std::printf("open %d\n", open);
    return 1;
  }
  // Starts as zeros, so the bytes that Fill does not set are written as zeros.
  std::vector<unsigned char> r(t.recordSize, 0);
  int rc = 0;
  if (command == "list") {
    for (rc = ol::rfFirst(r.data(), t); rc == 0; rc = ol::rfNext(r.data(), t)) Print(kind->table, r.data());
    std::printf("count %u\n", ol::rfCount(t));
    // The loop above ends only on a nonzero code, so rc is cleared; otherwise every listing would
    // exit with 1.
    rc = 0;
  } else if (command == "find" || command == "write" || command == "delete") {
    const bool write = command == "write";
    if (!Fill(kind->table, words, write, r.data())) {
      std::fputs(kUsage, stderr);
      ol::rfClose(t);
      return 2;
    }
    if (command == "find") {
      // The key is taken from a filled record by rfKeyOf, so it has the form the table itself
      // uses, and entrySize gives its room.
      std::vector<unsigned char> key(t.entrySize);
      ol::rfKeyOf(r.data(), key.data(), t);
      rc = ol::rfFind(key.data(), t);
      // rfFind only moves to the record; this second call fetches it over the key-only one in r.
      // The printed code is that of whichever step failed.
      if (rc == 0) rc = ol::rfReadCurrent(r.data(), t);
      if (rc == 0)
        Print(kind->table, r.data());
      else
        std::printf("find %d\n", rc);
    } else if (write) {
      // Has to precede rfWrite, since Fill leaves the live mark unset and the record is stored
      // from r.
      ol::SetLive(r.data());
      rc = ol::rfWrite(r.data(), t);
      std::printf("write %d\n", rc);
    } else {
      // Works from a record in which only the key is filled.
      rc = ol::rfDelete(r.data(), t);
      std::printf("delete %d\n", rc);
    }
  } else {
    std::fprintf(stderr, "recfiletool: unknown command '%s'\n", command.c_str());
    ol::rfClose(t);
    return 2;
  }
  ol::rfClose(t);
  return rc == 0 ? 0 : 1;
}
