// relicdump: reads an old data folder through libRelicload.so, bound by name as the manager binds it,
// and prints one line per record read (its key first), then "end <code>"; "open <code>" when the file
// cannot be opened. Also packs and unpacks card numbers as the card-link file holds them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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
    "  cardunpack HEX       the digits of 10 packed bytes\n";

void* g_Lib = nullptr;

// A named export of the loader; a missing one ends the program.
template <typename Fn>
Fn Bind(const char* name) {
  void* p = g_Lib ? brenlo::dynlib::Symbol(g_Lib, name) : nullptr;
  if (!p) {
    std::fprintf(stderr, "relicdump: libRelicload.so has no export %s\n", name);
    std::exit(3);
  }
  return reinterpret_cast<Fn>(p);
}

std::string Text(const unsigned char* p, size_t width) { return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width)); }

unsigned U16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

using OpenFn = int (*)();
using ReadFn = int (*)(void*);
using CloseFn = void (*)();
using CloseIntFn = int (*)();

template <typename Print>
int Walk(const char* kind, Print print) {
  const std::string k = kind;
  const OpenFn open = Bind<OpenFn>(("DL" + k + "_open").c_str());
  const ReadFn first = Bind<ReadFn>(("DL" + k + "_first").c_str());
  const ReadFn next = Bind<ReadFn>(("DL" + k + "_next").c_str());
  void* close = brenlo::dynlib::Symbol(g_Lib, ("DL" + k + "_close").c_str());
  if (!close) Bind<void*>(("DL" + k + "_close").c_str());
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
    finish();
    return 1;
  }
  alignas(8) unsigned char record[1024] = {};
  for (rc = first(record); rc == 0; rc = next(record)) print(record);
  std::printf("end %d\n", rc);
  finish();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string base, cdrive;
  bool haveBase = false;
  int i = 1;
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
  Bind<void (*)(const char*)>("RelicloadBaseDir")(haveBase ? base.c_str() : nullptr);
  if (!cdrive.empty()) Bind<void (*)(char, const char*)>("RelicloadMapDrive")('C', cdrive.c_str());

  if (what == "cardpack" && i + 1 < argc) {
    unsigned char packed[10];
    Bind<void (*)(const char*, unsigned char*, int)>("DLcard_pack")(argv[i + 1], packed, 20);
    for (int b = 0; b < 10; ++b) std::printf(b ? " %02x" : "%02x", packed[b]);
    std::printf("\n");
    return 0;
  }
  if (what == "cardunpack" && i + 1 < argc) {
    const std::string hex = argv[i + 1];
    unsigned char packed[10] = {};
    for (size_t b = 0; b < 10 && 2 * b + 1 < hex.size(); ++b) packed[b] = uint8_t(std::stoul(hex.substr(2 * b, 2), nullptr, 16));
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
    return Walk("dept", [convert](const unsigned char* r) {
      const unsigned char* d = convert(r);
      std::printf("%u grp %u %s tickets %u flags 0x%04x\n", U16(d + 2), U16(d + 4), Text(d + 10, 22).c_str(), U16(d + 6), U16(d + 8));
    });
  }
  if (what == "prod")
    return Walk("prod", [](const unsigned char* r) {
      int32_t plu;
      std::memcpy(&plu, r + 20, 4);
      std::printf("%d %s\n", plu, Text(r + 2, 18).c_str());
    });
  if (what == "barc")
    return Walk("barc", [](const unsigned char* r) {
      int64_t plu;
      std::memcpy(&plu, r + 17, 8);
      std::printf("%s %lld\n", Text(r + 2, 15).c_str(), static_cast<long long>(plu));
    });
  std::fprintf(stderr, "relicdump: unknown WHAT '%s'\n", what.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}
