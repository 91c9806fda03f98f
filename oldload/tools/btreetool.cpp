// btreetool: makes, fills, walks, dumps and checks the indexed record files of the older till program
// (a data file BASE.dt and index files BASE.nx0 ...).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "oldload/btree/BtEngine.h"

namespace bt = brenlo::oldload::bt;

namespace {

const char kUsage[] =
    "usage: btreetool COMMAND ...\n"
    "  create BASE LEN OFF:LEN... [--unique]   a table of LEN-byte records with one index per OFF:LEN\n"
    "                                          (equal keys allowed unless --unique); 'create <code>'\n"
    "  add [--nosync] BASE KEY...              one record per KEY, the KEY written zero-padded at the\n"
    "                                          first index's offset; --nosync ends without writing the\n"
    "                                          headers back (the files stay marked in use)\n"
    "  del BASE KEY...                         deletes the record of each KEY\n"
    "  walk BASE                               every record in the first index's order: record number\n"
    "                                          and key, then 'end'; 'open <code>' when it cannot open\n"
    "  dump FILE                               a file's header and, for an index file, its nodes\n"
    "  check BASE                              the shape of every index (fill, order, depth, counts);\n"
    "                                          'check ok' or what is wrong\n"
    "Codes are the engine's error codes (100 to 143).\n";

std::string Abs(const std::string& path) { return std::filesystem::absolute(path).string(); }

// Stops at the first zero byte or after n bytes, so the zero padding of a short key is not shown.
// Bytes that do not print become \xNN: 41 07 00 with n = 3 gives A\x07. The four characters of one
// escape and their terminator fit in hex.
std::string Printable(const unsigned char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && p[i]; ++i) {
    if (std::isprint(p[i])) {
      s += char(p[i]);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", p[i]);
      s += hex;
    }
  }
  return s;
}

// Gives a handle above 0, or prints the 'open' line and returns the failing value, so callers only
// test h <= 0. btError is cleared first so that the printed code comes from this call and not from
// an earlier one.
int Open(const std::string& base) {
  bt::btError = 0;
  const int h = bt::btOpen(base);
  if (h <= 0) std::printf("open %d\n", bt::btError);
  return h;
}

// Returns the exit status: 2 asks main to print the usage, 0 and 1 are success and failure of
// btCreate.
int Create(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string base = Abs(argv[2]);
  const int length = std::atoi(argv[3]);
  std::vector<bt::KeyDef> defs;
  bool unique = false;
  for (int i = 4; i < argc; ++i) {
    // May stand anywhere among the OFF:LEN words. It is one flag for the whole table, not for the
    // index beside it.
    if (std::strcmp(argv[i], "--unique") == 0) {
      unique = true;
      continue;
    }
    int off = 0, len = 0;
    // Both numbers must be read: 4:10 gives offset 4 and length 10, while a bare 4 converts one
    // value and ends in the usage text.
    if (std::sscanf(argv[i], "%d:%d", &off, &len) != 2) return 2;
    defs.push_back(bt::KeyDef{off, len});
  }
  // The last argument says whether equal keys are allowed, so it is the reverse of unique.
  // btCreate reports success with 1; btError is printed only for other results.
  const int rc = bt::btCreate(base, length, defs.data(), int(defs.size()), unique ? 0 : 1);
  std::printf("create %d\n", rc == 1 ? 0 : bt::btError);
  return rc == 1 ? 0 : 1;
}

// Adds or deletes one record per key word in a single open of the table. A key that fails is
// printed and counted, the remaining keys are still tried, and the exit status is 1 when at least
// one failed.
int AddOrDelete(int argc, char** argv, bool add) {
  int i = 2;
  bool sync = true;
  // Recognised for add alone and only directly before BASE; del would take the same word as its
  // BASE.
  if (add && i < argc && std::strcmp(argv[i], "--nosync") == 0) {
    sync = false;
    ++i;
  }
  if (i >= argc) return 2;
  const int h = Open(Abs(argv[i++]));
  if (h <= 0) return 1;
  const int length = bt::btRecordLength(h);
  int failed = 0;
  for (; i < argc; ++i) {
    // A new zeroed record for each key: a short key is thereby padded with zeros, and nothing of
    // the key before it remains.
    std::vector<unsigned char> record(size_t(length), 0);
    const int slot = bt::btIndexSlot(h, 0);
    // In an index that allows equal keys the stored key is 3 bytes longer than the field in the
    // record, and those bytes are no part of what the user types. A 10-byte field then has keyLen
    // 13, and 13 - 3 = 10 bytes are copied below.
    const int keyLen = bt::g_Slots[slot].keyLen - (bt::g_Slots[slot].dups ? 3 : 0);
    // The first index's offset, from the key-definition record (record 1 of the data file).
    static int offset = -1;
    // Read for the first key and kept for the others, which works because one run handles one
    // BASE.
    if (offset < 0) {
      std::FILE* f = std::fopen((std::string(bt::btName(h)) + ".dt").c_str(), "rb");
      unsigned char rec1[bt::kHeaderSize + 6] = {};
      // The offset is held low byte first in bytes 2 and 3 after the header: 08 00 gives 8. When
      // the read fails, offset stays -1 and becomes 0 below.
      if (f && std::fread(rec1, sizeof rec1, 1, f) == 1) offset = int16_t(rec1[bt::kHeaderSize + 2] | rec1[bt::kHeaderSize + 3] << 8);
      if (f) std::fclose(f);
      if (offset < 0) offset = 0;
    }
    // Copies without the terminating zero and cuts a longer word to the key length: with keyLen 4,
    // ABCDE is stored as ABCD.
    std::memcpy(record.data() + offset, argv[i], std::min(std::strlen(argv[i]), size_t(keyLen)));
    bt::btError = 0;
    if (add) {
      if (bt::btAdd(h, record.data()) != 1) {
        std::printf("add %s %d\n", argv[i], bt::btError);
        ++failed;
      }
    } else if (bt::btRead(h, record.data()) != 1 || bt::btDelete(h) != 1) {
      // Reached when either half failed. btDelete is given no key, only the handle, so btRead has
      // to find the record first, and the delete is not tried when that read fails.
      std::printf("del %s %d\n", argv[i], bt::btError);
      ++failed;
    }
  }
  if (!sync) {
    // _Exit does not flush stdio, so without this the lines printed above could be lost when the
    // output goes to a file or pipe.
    std::fflush(nullptr);
    std::_Exit(failed ? 1 : 0);   // as a program that stopped without closing its files
  }
  bt::btClose(h);
  return failed ? 1 : 0;
}

int Walk(const std::string& base) {
  const int h = Open(base);
  if (h <= 0) return 1;
  const int length = bt::btRecordLength(h);
  std::vector<unsigned char> record(size_t(length), 0);
  const int slot = bt::btIndexSlot(h, 0);
  unsigned char defs[6] = {};
  std::FILE* f = std::fopen((std::string(bt::btName(h)) + ".dt").c_str(), "rb");
  // The condition is there for its effects: it skips the header and reads the first key
  // definition. If the file cannot be opened, defs keeps its zeros and the offset is 0.
  if (f && std::fseek(f, bt::kHeaderSize, SEEK_SET) == 0 && std::fread(defs, sizeof defs, 1, f) == 1) {}
  if (f) std::fclose(f);
  const int offset = int16_t(defs[2] | defs[3] << 8);
  const int keyLen = bt::g_Slots[slot].keyLen - (bt::g_Slots[slot].dups ? 3 : 0);
  int rc = bt::btStart(h, record.data());
  long n = 0;
  // btStart has already filled the record, so each round prints first and then moves on.
  while (rc == 1) {
    std::printf("%d %s\n", bt::btCurrent(h, nullptr), Printable(record.data() + offset, size_t(keyLen)).c_str());
    ++n;
    rc = bt::btNext(h, record.data());
    // A status of -1 ends the walk even if btNext returned 1; the record then in the buffer is not
    // printed.
    if (bt::btStatus() == -1) break;
  }
  // Two ends count as good: the break above with rc still 1, or a failed step whose error is 138.
  // Other errors are printed and give exit status 1.
  const bool ok = rc == 1 || bt::btError == 138;
  // The first format uses n alone; printf ignores the argument left over.
  std::printf(ok ? "end %ld\n" : "end %ld error %d\n", n, bt::btError);
  bt::btClose(h);
  return ok ? 0 : 1;
}

// Reads a number stored low byte first, starting from its highest byte. Only width 2 is
// sign-extended: FF FF gives -1, while FF FF FF at width 3 gives 16777215 and 02 01 00 gives 258.
int32_t Get(const unsigned char* p, int width) {
  int32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | p[i];
  if (width == 2) v = int16_t(v);
  return v;
}

// Reads the file with plain stdio and not through the engine, so it opens no table and changes
// nothing, even in a file still marked in use.
int Dump(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::printf("dump: cannot read %s\n", path.c_str());
    return 1;
  }
  unsigned char h[bt::kHeaderSize];
  if (std::fread(h, sizeof h, 1, f) != 1) {
    std::printf("dump: short header\n");
    std::fclose(f);
    return 1;
  }
  const int kind = Get(h + bt::kHdrKind, 2), k = Get(h + bt::kHdrKeyLen, 2), size = Get(h + bt::kHdrRecSize, 2);
  std::printf("name %s\n", Printable(h, bt::kNameField).c_str());
  std::printf("mark %d kind %d keylen %d recsize %d\n", Get(h + bt::kHdrMark, 2), kind, k, size);
  std::printf("free %d root %d keys %d inuse %d busy %d dups %d seq %d\n", Get(h + bt::kHdrFree, 4), Get(h + bt::kHdrRoot, 4),
              Get(h + bt::kHdrKeys, 4), Get(h + bt::kHdrInUse, 4), Get(h + bt::kHdrBusy, 2), Get(h + bt::kHdrDups, 2),
              Get(h + bt::kHdrSeq, 4));
  // Entries are located by key length, so nodes are printed only when kind, key length and node
  // size agree. For a data file the output ends with the header lines.
  if (kind == bt::kKindIndex && k >= 1 && k <= bt::kMaxKey && size == bt::NodeSize(k)) {
    std::vector<unsigned char> node(static_cast<size_t>(size));
    for (int n = 1; std::fread(node.data(), node.size(), 1, f) == 1; ++n) {
      const int count = node[0];
      std::printf("node %d count %d left %d:", n, count, Get(node.data() + 1, 3));
      // The count is a byte from the file and may be as high as 255, so the loop is bounded by
      // kMaxEntries too; the line above shows it as stored.
      for (int i = 0; i < count && i < bt::kMaxEntries; ++i) {
        // A node is a count byte, a 3-byte left link and then entries of k + 6 bytes: the key, the
        // c number and the r number. With k = 13 the entries start at 4, 23 and 42.
        const unsigned char* e = node.data() + 4 + i * (k + 6);
        const int dups = Get(h + bt::kHdrDups, 2) == 1;
        std::printf(" %s", Printable(e, size_t(k - (dups ? 3 : 0))).c_str());
        // The last 3 key bytes number the equal keys, so they are shown as a number after # and
        // left out of the text.
        if (dups) std::printf("#%d", Get(e + k - 3, 3));
        std::printf("(r%d c%d)", Get(e + k + 3, 3), Get(e + k, 3));
      }
      std::printf("\n");
    }
  }
  std::fclose(f);
  return 0;
}

int Check(const std::string& base) {
  const int h = Open(base);
  if (h <= 0) return 1;
  std::string why;
  // Goes through the indexes from 0 until btIndexSlot has no more or the first one fails; later
  // indexes are then not checked.
  for (int i = 0; why.empty(); ++i) {
    const int slot = bt::btIndexSlot(h, i);
    if (slot < 0) break;
    why = bt::idxCheck(slot);
    if (!why.empty()) why = "index " + std::to_string(i) + ": " + why;
  }
  // The counts are compared only after every index has passed, so a fault in an index is reported
  // first.
  if (why.empty() && bt::btCount(h) < 0) why = "counts differ (" + std::to_string(bt::btError) + ")";
  std::printf(why.empty() ? "check ok\n" : "check failed: %s\n", why.c_str());
  bt::btClose(h);
  return why.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  // 2 stands for wrong usage: an unknown command or a wrong number of words leaves it unchanged,
  // and Create and AddOrDelete return it for bad arguments. All of these reach the usage text
  // below.
  int rc = 2;
  if (command == "create")
    rc = Create(argc, argv);
  else if (command == "add")
    rc = AddOrDelete(argc, argv, true);
  else if (command == "del")
    rc = AddOrDelete(argc, argv, false);
  else if (command == "walk" && argc == 3)
    rc = Walk(Abs(argv[2]));
  else if (command == "dump" && argc == 3)
    rc = Dump(argv[2]);
  else if (command == "check" && argc == 3)
    rc = Check(Abs(argv[2]));
  if (rc == 2) std::fputs(kUsage, stderr);
  return rc;
}
