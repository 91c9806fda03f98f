// relicdump: reads an old data folder through libRelicload.so, bound by name as the manager binds it,
// and prints one line per record read (its key first), then "end <code>"; "open <code>" when the file
// cannot be opened. The loaders of the fixed-format and configuration files print their result, then
// per entry its number and the converted record's fields, one "Name value" a line, or null. Also packs
// and unpacks card numbers as the card-link file holds them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"
#include "db/records/SettingsDefs.h"
#include "platform/dynlib/DynLib.h"

namespace {

const char kUsage[] =
    "usage: relicdump [--base DIR] [--cdrive DIR] WHAT\n"
    "  Reads an old data folder through libRelicload.so and prints each record, its key first, then\n"
    "  'end <code>' (-10 or 2 at the end of the file), or 'open <code>' when the file cannot be opened.\n"
    "  --base DIR    the old base folder (default C:\\Orvapp)\n"
    "  --cdrive DIR  the folder that stands for drive C: (for C:\\Orvapp\\Data\\Till001\\Orvant.ini)\n"
    "WHAT:\n"
    "  srvr          servers: number, name\n"
    "  tabl          tables: number, name\n"
    "  grp           groups: number, name\n"
    "  dept          departments as converted: number, group, name, ticket printer, flags\n"
    "  prod          products: PLU, description\n"
    "  barc          barcodes: barcode, PLU\n"
    "  cardpack DIGITS      the 10 bytes of a packed card number\n"
    "  cardunpack HEX       the digits of 10 packed bytes\n"
    "Loaded files: 'result <code>' of the load, then 'entry N' and the converted record's fields\n"
    "('Name value', one a line), or 'entry N null' for an empty entry:\n"
    "  cfgsys        DATA\\CFGSYS.DAT, the system record\n"
    "  cfgtill N     DATA\\CFGTnnn.DAT, till N's record\n"
    "  cfgprt N      DATA\\CFGPnnn.DAT with [RMDEV] of the old settings file and DATA\\PRINTER.DEF\n"
    "  plumod        DATA\\PLUMOD.DAT, modifiers 1 to 9\n"
    "  paymeth       DATA\\PAYMETH.DAT\n"
    "  preset N      DATA\\PRESETn.DAT (0: the loaded till's keyboard; else DATA\\PRESET.DAT)\n"
    "  mm            DATA\\MM.DAT, mix and match (day numbers as dates)\n"
    "  exch          DATA\\EXCH.DAT (its result 1 is loaded)\n"
    "  loyalty       DATA\\LOYALTY.DAT\n"
    "  funcctrl      DATA\\FUNCCTRL.DAT with the names of DATA\\FUNCNEW.TXT\n"
    "  kmac F M      macro M of DATA\\KBMACff.DAT\n"
    "  prom F        DATA\\PROMff.DAT\n"
    "  sched P [P]   DATA\\SCHEDppp.DAT (a second P: loaded again before the close-down)\n"
    "  prod8         each product converted to the current record (null at PLU 999800 and above)\n";

// Set once in main before the first Bind and used by every lookup after that.
void* g_Lib = nullptr;

// A named export of the loader; a missing one ends the program.
template <typename Fn>
Fn Bind(const char* name) {
  // Callers use the result without a test, because a missing export ends the program here with
  // status 3. The cast is unchecked: Fn must match the export's real signature, or the call goes
  // wrong at run time.
  void* p = g_Lib ? brenlo::dynlib::Symbol(g_Lib, name) : nullptr;
  if (!p) {
    std::fprintf(stderr, "relicdump: libRelicload.so has no export %s\n", name);
    std::exit(3);
  }
  return reinterpret_cast<Fn>(p);
}

// For fixed-width fields of raw records, which have no terminating zero when the text fills them.
// The overload further down takes the width from a char array instead.
std::string Text(const unsigned char* p, size_t width) { return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width)); }

unsigned U16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

using OpenFn = int (*)();
using ReadFn = int (*)(void*);
using CloseFn = void (*)();
using CloseIntFn = int (*)();

// Reads one record file from first to last and calls print for each record. The export names are
// built from kind, so srvr uses DLsrvr_open, DLsrvr_first, DLsrvr_next and DLsrvr_close. All four
// are looked up before the file is opened, so a missing one is noticed early.
template <typename Print>
int Walk(const char* kind, Print print) {
  const std::string k = kind;
  const OpenFn open = Bind<OpenFn>(("DL" + k + "_open").c_str());
  const ReadFn first = Bind<ReadFn>(("DL" + k + "_first").c_str());
  const ReadFn next = Bind<ReadFn>(("DL" + k + "_next").c_str());
  void* close = brenlo::dynlib::Symbol(g_Lib, ("DL" + k + "_close").c_str());
  // The lookup above is untyped because the type of close depends on kind. Bind is called here
  // just for its message and exit.
  if (!close) Bind<void*>(("DL" + k + "_close").c_str());
  // The close of these two returns an int, that of the other kinds nothing; finish casts the
  // pointer to the matching type.
  const bool intClose = k == "prod" || k == "barc";
  const auto finish = [&] {
    if (intClose)
      reinterpret_cast<CloseIntFn>(close)();
    else
      reinterpret_cast<CloseFn>(close)();
  };
  int rc = open();
  if (rc != 0) {
    std::printf("open %d\n", rc);
    // The close export is called after a failed open as well.
    finish();
    return 1;
  }
  // The library is not told the size, so a record must not be longer than 1024 bytes. The same
  // buffer is refilled for each record, so print must use it at once.
  alignas(8) unsigned char record[1024] = {};
  for (rc = first(record); rc == 0; rc = next(record)) print(record);
  // A nonzero code ends the loop, be it the end of the file or an error. It is printed and left to
  // the reader; the return value is 0 either way.
  std::printf("end %d\n", rc);
  finish();
  return 0;
}

// Integers of every width become long long here, so a one-byte field prints as a number and not as
// a character.
void Field(const char* name, long long value) { std::printf("%s %lld\n", name, value); }
void Field(const char* name, const std::string& value) { std::printf("%s %s\n", name, value.c_str()); }
// Six significant digits hide the rounding of a float: 0.1f prints as 0.1, and 17.50 as 17.5.
void Real(const char* name, double value) { std::printf("%s %.6g\n", name, value); }
// N comes from the array type, so the field cannot be read past its end even when the text fills
// it.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
// Pairs separated by blanks: the bytes 0a ff give '0a ff'. The longest piece, a blank and two
// digits, fills b together with its terminator.
std::string Hex(const unsigned char* p, size_t n) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
    out += b;
  }
  return out;
}

void Entry(int n, const void* converted) {
  if (converted)
    std::printf("entry %d\n", n);
  else
    std::printf("entry %d null\n", n);
}

// Calls the named converter with 0 to count - 1 and prints each entry before asking for the next,
// so it also suits a converter that reuses one record. A null result gets its 'entry N null' line
// and no fields.
template <typename Def, typename Print>
void Entries(const char* converter, int count, Print print) {
  using ConvertFn = Def* (*)(int);
  const ConvertFn convert = Bind<ConvertFn>(converter);
  for (int n = 0; n < count; ++n) {
    const Def* rec = convert(n);
    Entry(n, rec);
    if (rec) print(*rec);
  }
}

// Prints the load's code, which does not become the exit status: a failed load still ends with 0.
int Result(int rc) {
  std::printf("result %d\n", rc);
  return 0;
}

// Array elements are numbered from 1 in the output, so Name[0] is printed as Name1 and Vatv[5] as
// Vatv6.
void PrintSystem(const cfgsys_def& r) {
  for (int k = 0; k < 5; ++k) Field(("Name" + std::to_string(k + 1)).c_str(), Text(r.Name[k]));
  Field("Numb", r.Numb);
  Field("Vatr", Text(r.Vatr));
  for (int k = 0; k < 6; ++k) Real(("Vatv" + std::to_string(k + 1)).c_str(), r.Vatv[k]);
  Field("Tills", r.Tills);
  Field("EowDay", r.EowDay);
  Field("PluMax", r.PluMax);
  Field("SrvMax", r.SrvMax);
  Field("TblMax", r.TblMax);
  Field("Master", r.Master);
  Field("DayCnt", r.DayCnt);
  Field("WkCnt", r.WkCnt);
  Field("RepFlags", r.RepFlags);
  Field("SysFlags", r.SysFlags);
  Field("Eft", r.Eft);
  Field("Loyalty", r.Loyalty);
}

void PrintTill(const cfgtill_def& r) {
  Field("TillNo", r.TillNo);
  Field("Name", Text(r.Name));
  // Only the first line of the two message blocks is printed.
  Field("RMess1", Text(r.RMess[0]));
  Field("BMess1", Text(r.BMess[0]));
  Field("Mode", r.Mode);
  Field("PrRct", Text(r.PrRct));
  Field("PrRpt", Text(r.PrRpt));
  Field("TblMin", r.TblMin);
  Field("TblMax", r.TblMax);
  Field("PrcVip", r.PrcVip);
  Field("PrcDflt", r.PrcDflt);
  Field("QtyMax", r.QtyMax);
  Field("Valid", (r.OptFlags & TILLOPT_VALID) ? 1 : 0);
  Field("KbNo", r.KbNo);
  Field("Drawers", r.Drawers);
  Field("ScrlText", Text(r.ScrlText));
  Field("TimePlan", r.TimePlan);
  // These 14 bytes are taken by offset and not by field name, so a change to the layout of
  // cfgtill_def would silently print others.
  Field("Extension", Hex(reinterpret_cast<const unsigned char*>(&r) + 745, 14));
}

using HandleFn = const void* (*)(uint32_t);

// A printer-type table: entries of key, zero, count and data, closed by a zero byte.
std::string TypeTable(const unsigned char* table) {
  // Finds the length by stepping through the entries: past the key and its zero, then past the
  // count byte and its data. For 41 00 02 10 20 00, n goes 0, 2, 5; byte 5 is zero and ends the
  // table, and 6 bytes are printed. An empty table gives 00.
  size_t n = 0;
  while (table[n]) {
    n += std::strlen(reinterpret_cast<const char*>(table + n)) + 1;
    n += 1 + table[n];
  }
  return Hex(table, n + 1);
}

// Some values are read by byte offset, so they depend on the exact layout of cfgprt_def. memcpy is
// needed because a 4-byte value at offset 93 is not aligned.
void PrintPrinter(const cfgprt_def& r) {
  const auto* b = reinterpret_cast<const unsigned char*>(&r);
  uint16_t remote;
  uint32_t timeout, table;
  std::memcpy(&remote, b + 64, 2);
  std::memcpy(&timeout, b + 72, 4);
  std::memcpy(&table, b + 93, 4);
  Field("Active", r.Active);
  Field("TillNo", r.TillNo);
  Field("Name", Text(r.Name));
  Field("Port", Text(r.Port));
  Field("Chan", r.Chan);
  Field("Type", Text(r.Type));
  Field("Linpp", r.Linpp);
  Field("TopMrg", r.TopMrg);
  Field("Link", r.Link);
  Field("FloType", r.FloType);
  Field("Timeout", timeout);
  Field("remote", remote);
  // The record holds a 32-bit handle and not a pointer, so DLHandleData has to turn it into an
  // address. Handle 0 is not looked up, and both it and a null address print 'none'.
  const void* bytes = table ? Bind<HandleFn>("DLHandleData")(table) : nullptr;
  Field("TypeTable", bytes ? TypeTable(static_cast<const unsigned char*>(bytes)) : std::string("none"));
  Field("Size", (long long)sizeof r);
  Field("Bytes213", Hex(b + 213, 8));
}

// The fixed-format and configuration files: 0 when WHAT is one of them (printed), else -1.
int Loaded(const std::string& what, int argc, char** argv, int i) {
  // Counts from WHAT: arg(1) is the word after it. A missing word gives 0, so 'preset' alone is
  // the same as 'preset 0'.
  const auto arg = [&](int k) { return i + k < argc ? std::atoi(argv[i + k]) : 0; };
  using LoadFn = int (*)();
  using LoadNFn = int (*)(int);
  if (what == "cfgsys") {
    Result(Bind<LoadFn>("DLcfgsys_load")());
    // Printed whatever the load returned, while cfgtill below prints its record only after a 0.
    PrintSystem(*Bind<cfgsys_def* (*)()>("GetOrv3cfgsys")());
  } else if (what == "cfgtill") {
    const int rc = Bind<int (*)(int, int)>("DLcfgtill_load1")(0, arg(1));
    Result(rc);
    if (rc == 0) PrintTill(*Bind<cfgtill_def* (*)()>("GetOrv3cfgtill")());
  } else if (what == "cfgprt") {
    const int rc = Bind<LoadNFn>("DLcfgprt_load1")(arg(1));
    Result(rc);
    // Asked for after the load, since the number of printers depends on what was read.
    const int count = Bind<LoadFn>("GetOrv3prt_cnt")();
    Field("Count", count);
    // Both 0 and 1 are followed by the entries; with other codes only the result and the count are
    // printed.
    if (rc == 0 || rc == 1) Entries<cfgprt_def>("GetOrv3cfgprt", count, PrintPrinter);
    // Comes after the entries, because PrintPrinter still fetches table data by handle while they
    // are printed.
    Bind<void (*)()>("DLcfgprt_close")();
  } else if (what == "plumod") {
    Result(Bind<LoadFn>("DLplumod_load")());
    // Asks for entries 0 to 9, so that modifier 9 is included; numbers without a modifier show up
    // as null entries.
    Entries<plumod2_def>("GetOrv3plumod", 10, [](const plumod2_def& r) {
      Field("ModNo", r.ModNo);
      Field("Name", Text(r.Name));
      Real("Mult", r.Mult);
    });
  } else if (what == "paymeth") {
    Result(Bind<LoadFn>("DLpaymeth_load")());
    Entries<paymeth_def>("GetOrv3paymeth", 17, [](const paymeth_def& r) {
      Field("PymNo", r.PymNo);
      Field("Name", Text(r.Name));
      Field("Floor", r.Floor);
      Field("Flags", r.Flags);
    });
  } else if (what == "preset") {
    Result(Bind<LoadNFn>("DLpreset_load")(arg(1)));
    Entries<preset2_def>("GetOrv3preset", 99, [](const preset2_def& r) {
      Field("ScrnNo", r.ScrnNo);
      Field("PresetNo", r.PresetNo);
      Field("PLU", (long long)r.PLU);
    });
  } else if (what == "mm") {
    Result(Bind<LoadFn>("DLmm_load")());
    Entries<mixmatch2_def>("GetOrv3mm", 50, [](const mixmatch2_def& r) {
      Field("MMNo", r.MMNo);
      Field("Plu", (long long)r.Plu);
      Field("Enable", r.Enable);
      Field("DateStart", r.DateStart);
      Field("DateEnd", r.DateEnd);
      for (int k = 0; k < 5; ++k) Field(("Count" + std::to_string(k + 1)).c_str(), r.Count[k]);
      Field("MMValue", r.MMValue);
    });
  } else if (what == "exch") {
    Result(Bind<LoadFn>("DLexch_load")());
    // The entries are printed without looking at the code, for here 1 also means loaded.
    Entries<forex_def>("GetOrv3forex", 9, [](const forex_def& r) {
      Field("ForexNo", r.ForexNo);
      Field("Description", Text(r.Description));
      Field("Symbol", Text(r.Symbol));
      Field("DP", r.DP);
      Real("toPound", r.toPound);
    });
  } else if (what == "loyalty") {
    Result(Bind<LoadFn>("DLload_loyalty")());
    // Read as a plain block of bytes: two 16-bit values, a 32-bit value at 4 and three texts of 20
    // bytes at 8, 28 and 48.
    const auto* l = Bind<const unsigned char* (*)()>("GetOrv3loyalty")();
    int16_t first;
    uint16_t flags;
    int32_t third;
    std::memcpy(&first, l, 2);
    std::memcpy(&flags, l + 2, 2);
    std::memcpy(&third, l + 4, 4);
    Field("Value1", first);
    // Two switches share one word: bit 0 is Value2 and bit 1 is Check, so flags of 2 print as 0
    // and 1.
    Field("Value2", flags & 1);
    Field("Check", (flags >> 1) & 1);
    Field("Value3", third);
    Field("Value4", Text(l + 8, 20));
    Field("Value5", Text(l + 28, 20));
    Field("Format", Text(l + 48, 20));
  } else if (what == "kmac") {
    char text[256];
    const int rc = Bind<int (*)(int, int, char*, int)>("DLkmac_get")(arg(1), arg(2), text, sizeof text);
    Result(rc);
    // text is not initialised, so it may be read only when the call reported 0.
    if (rc == 0) Field("Text", std::string(text));
  } else if (what == "funcctrl") {
    Result(Bind<LoadFn>("DLfuncctrl_load")());
    Entries<funcctrl2_def>("GetOrv3funcctrl", 100, [](const funcctrl2_def& r) {
      Field("FuncNo", r.FuncNo);
      // The status is two characters kept in a reserved field of the converted record, hence the
      // width of 2.
      Field("Status", Text(reinterpret_cast<const unsigned char*>(r.Reserved4), 2));
      Field("Name", Text(r.Name));
      Field("Auth", r.Auth);
      Field("Flags", r.Flags);
    });
  } else if (what == "prom") {
    Result(Bind<LoadNFn>("DLprom_load")(arg(1)));
    Entries<promdet_def>("GetOrv3proms", 9, [](const promdet_def& r) {
      Field("PromNo", r.PromNo);
      Field("Type", r.Type);
      Field("Value", r.Value);
      Field("Trip", r.Trip);
      Field("DptNo", r.DptNo);
      Field("Flags", r.Flags);
      Field("CatFlags", r.CatFlags);
      Field("Description", Text(r.Description));
    });
  } else if (what == "sched") {
    const LoadNFn load = Bind<LoadNFn>("DLsched_init0");
    int rc = load(arg(1));
    Result(rc);
    // With a second P the load runs again while the first is still open, and a second result line
    // is printed. The count and the entries below then belong to the state after that second load.
    if (i + 2 < argc) Result(rc = load(arg(2)));
    const int count = Bind<LoadFn>("GetOrv3nsched")();
    Field("Count", count);
    Entries<schedule_def>("GetOrv3psched", count, [](const schedule_def& r) {
      Field("PlanNo", r.PlanNo);
      Field("EntryNo", r.EntryNo);
      Field("Type", r.Type);
      Field("Days", r.Days);
      Field("Start", r.Start);
      Field("End", r.End);
      Field("EndPeriodStart", r.EndPeriodStart);
      Field("IPam1", r.IPam1);
      Field("IPam2", r.IPam2);
      const char* text = ScheduleNameGet(r);   // the one name table of the process's KWDB8
      Field("SPam1", std::string(text ? text : ""));
      Field("Active", r.Active);
    });
    // Must follow the entries, whose records and names are still read from the loaded plan.
    Bind<void (*)()>("DLschedCloseDown")();
  } else if (what == "prod8") {
    using ConvertFn = const prod_def* (*)(const void*);
    const ConvertFn convert = Bind<ConvertFn>("GetOrv8Prod");
    // Walk supplies the old product records and the lambda converts each one. The entry number is
    // the PLU of the old record and not a running count.
    Walk("prod", [convert](const unsigned char* r) {
      int32_t plu;
      std::memcpy(&plu, r + 20, 4);
      const prod_def* p = convert(r);
      Entry(plu, p);
      // A product without a converted record has only its null line.
      if (!p) return;
      // The PLU is at byte 20 in both forms, but has 4 bytes in the old record and 8 in the
      // converted one.
      int64_t wide;
      std::memcpy(&wide, reinterpret_cast<const unsigned char*>(p) + 20, 8);
      Field("PLU", wide);
      Field("Description", Text(reinterpret_cast<const unsigned char*>(p) + 2, 18));
      Field("Key", Text(reinterpret_cast<const unsigned char*>(p) + 150, 9));
    });
  } else {
    // Nothing has been printed yet, so main can report an unknown WHAT.
    return -1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string base, cdrive;
  bool haveBase = false;
  int i = 1;
  // Options must come before WHAT; the first other word ends the loop, and so does an option whose
  // folder is missing.
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--base" && i + 1 < argc) {
      base = std::filesystem::absolute(argv[++i]).string();
      haveBase = true;
    } else if (a == "--cdrive" && i + 1 < argc) {
      cdrive = std::filesystem::absolute(argv[++i]).string();
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string what = argv[i];
  g_Lib = brenlo::dynlib::Load("libRelicload.so");
  if (!g_Lib) {
    std::fprintf(stderr, "relicdump: libRelicload.so cannot be loaded\n");
    return 3;
  }
  // The folders are set before a reader is opened, since the readers build their paths from them.
  // Null leaves the library's default base folder in place.
  Bind<void (*)(const char*)>("RelicloadBaseDir")(haveBase ? base.c_str() : nullptr);
  if (!cdrive.empty()) Bind<void (*)(char, const char*)>("RelicloadMapDrive")('C', cdrive.c_str());

  // Without its argument the word falls through to the unknown WHAT message below.
  if (what == "cardpack" && i + 1 < argc) {
    unsigned char packed[10];
    // 20 digits go into 10 bytes, two to a byte.
    Bind<void (*)(const char*, unsigned char*, int)>("DLcard_pack")(argv[i + 1], packed, 20);
    for (int b = 0; b < 10; ++b) std::printf(b ? " %02x" : "%02x", packed[b]);
    std::printf("\n");
    return 0;
  }
  if (what == "cardunpack" && i + 1 < argc) {
    const std::string hex = argv[i + 1];
    unsigned char packed[10] = {};
    // Takes the digits in pairs without blanks and leaves missing bytes zero: 0102 gives 01 02 and
    // eight zeros. A single digit at the end is ignored, so 123 gives just 12.
    for (size_t b = 0; b < 10 && 2 * b + 1 < hex.size(); ++b) packed[b] = uint8_t(std::stoul(hex.substr(2 * b, 2), nullptr, 16));
    // 20 digits and the terminator.
    char digits[21];
    Bind<void (*)(const unsigned char*, char*, int)>("DLcard_unpack")(packed, digits, 20);
    std::printf("%s\n", digits);
    return 0;
  }
  if (what == "srvr")
    return Walk("srvr", [](const unsigned char* r) { std::printf("%u %s\n", U16(r + 2), Text(r + 4, 22).c_str()); });
  if (what == "tabl")
    return Walk("tabl", [](const unsigned char* r) { std::printf("%u %s\n", U16(r + 2), Text(r + 6, 22).c_str()); });
  if (what == "grp")
    return Walk("grp", [](const unsigned char* r) { std::printf("%u %s\n", U16(r + 2), Text(r + 4, 22).c_str()); });
  if (what == "dept") {
    using ConvertFn = const unsigned char* (*)(const void*);
    const ConvertFn convert = Bind<ConvertFn>("GetOrv3Dept");
    // Prints from the converted record and not from the file's own: there the name is at 10, after
    // the ticket printer at 6 and the flags at 8.
    return Walk("dept", [convert](const unsigned char* r) {
      const unsigned char* d = convert(r);
      std::printf("%u grp %u %s tickets %u flags 0x%04x\n", U16(d + 2), U16(d + 4), Text(d + 10, 22).c_str(), U16(d + 6), U16(d + 8));
    });
  }
  if (what == "prod")
    return Walk("prod", [](const unsigned char* r) {
      int32_t plu;
      // The PLU follows directly on the 18 bytes of description that start at byte 2.
      std::memcpy(&plu, r + 20, 4);
      std::printf("%d %s\n", plu, Text(r + 2, 18).c_str());
    });
  if (what == "barc")
    return Walk("barc", [](const unsigned char* r) {
      int64_t plu;
      // The 15 bytes of barcode end at 16, so this 8-byte number starts at the odd offset 17 and
      // has to be copied out.
      std::memcpy(&plu, r + 17, 8);
      std::printf("%s %lld\n", Text(r + 2, 15).c_str(), static_cast<long long>(plu));
    });
  // Tried last: the words handled above have already returned, and -1 means that WHAT is not known
  // here either.
  if (Loaded(what, argc, argv, i) == 0) return 0;
  std::fprintf(stderr, "relicdump: unknown WHAT '%s'\n", what.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}
