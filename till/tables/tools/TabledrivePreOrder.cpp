// tabledrive's pre-order words: the settings-file lines of --ini, the "Extended" entries, a number
// taken, a pre-order sold and settled, and raw command 85.
#include "till/tables/tools/TabledrivePreOrder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/network/YQNet.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtNotify.h"
#include "till/tables/PreOrder.h"
#include "till/tables/PreOrderPrinters.h"
#include "till/tables/TablesHooks.h"
#include "till/tables/tools/TabledriveScreens.h"
#include "till/transaction/Transaction.h"

using namespace brenlo;

namespace {

// The trading screen's pre-order mode, as the tool keeps it for "preorder 1" and "preorder 2".
bool g_driveMode = false;
// Floor for which pre-order mode was last turned on. Turning the mode off leaves it as it was, so
// a run that only turns the mode off prints "mode off floor 0".
int g_driveFloor = 0;

// Puts the tool's two statics where the trading screen's mode would be read and written.
// TabledrivePreOrder calls this before it looks at any word, so a mode change made through the
// hooks lands here and is printed as a line.
void DriveHooks() {
  tables::TablesHooks& h = tables::TabHooks();
  h.preOrderGet = [](bool& on, int& floor) {
    on = g_driveMode;
    floor = g_driveFloor;
  };
  h.preOrderSet = [](bool on, int floor) {
    g_driveMode = on;
    if (on) g_driveFloor = floor;
    std::printf("mode %s floor %d\n", on ? "on" : "off", g_driveFloor);
  };
}

// "sell FLOOR PLU...": a bar sale of this till with the products pre-ordered for the floor; its number.
int Sell(int floor, const std::vector<std::string>& plus) {
  CTransaction t;
  t.SetTrnNo(0);
  if (!t.Begin(1)) {
    std::printf("error %d\n", t.LastError);
    return 1;
  }
  t.head.ModeFlags |= trnflags::kTillWideFlag;
  t.head.PreOrderFloor = static_cast<uint16_t>(floor);
  for (const std::string& plu : plus) {
    if (!t.AddProductItem(std::strtoull(plu.c_str(), nullptr, 10), 1, 0, 0, 1, static_cast<int>(g_TillNo), 0, 0)) {
      std::printf("error %d\n", t.LastError);
      return 1;
    }
    // The product just added is the last item. The flag and the floor go on each item as well as
    // on the head, because Settle picks out the pre-ordered items by this flag.
    item5_def& it = *t.GetItem(t.ItemCount() - 1);
    it.ItemFlags |= tables::kItemPreOrdered;
    tables::ItemSetPreOrderFloor(it, static_cast<uint16_t>(floor));
  }
  // The totals must be worked out after the last product and before Save, or the stored head would
  // not match its items.
  t.RecalcTotals();
  if (!t.Save(1)) {
    std::printf("error save\n");
    return 1;
  }
  std::printf("%s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
  return 0;
}

// "settle TRNNO": the settlement's numbers and slips; then "<floor> <number>" for each pre-ordered item
// and "printer <reference> held=<0|1>" for each slip printer.
int Settle(const std::string& number) {
  CTransaction t(CTransaction::ParseTrnNo(number));
  if (!t.Load()) {
    std::printf("error load %s\n", number.c_str());
    return 1;
  }
  t.SetStarted(1);
  spooler::PrinterListLoad(static_cast<int>(g_TillNo));
  // Any value but 0 is an error, and it leaves before the Save below, so a refused settlement is
  // not written back from here.
  const int error = tables::POFinal(t);
  if (error) {
    std::printf("error %d\n", error);
    return 1;
  }
  // POFinal worked on the sale in memory; this writes it back with the collection numbers that the
  // loop below prints.
  t.Save(1);
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (it.ItemFlags & tables::kItemPreOrdered)
      std::printf("%d %d\n", tables::ItemPreOrderFloor(it), tables::ItemPreOrderTray(it));
  }
  // Whether the floors' slip printers hold their jobs now.
  for (const tables::PreOrderFloorDef& f : tables::PreOrderConfig().floors)
    for (int printer : {f.printer, f.copyPrinter}) {
      // An empty reference means there is no printer to report. A floor gives up to two lines, its
      // printer and its copy printer, and a printer shared by two floors is listed for both.
      const std::string ref = tables::PreOrderPrinterRef(printer);
      if (!ref.empty()) std::printf("printer %s held=%d\n", ref.c_str(), spooler::PrinterHeldGet(ref));
    }
  return 0;
}

}  // namespace

// Works on the whole file in memory and writes it back once. The key is matched without regard to
// case and its whole line is replaced, so the spelling of the key in the new line is the one that
// stays.
bool TabledriveSettingsLine(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  const std::string key = line.substr(0, eq);
  const std::string path = TillSettingsPath();
  std::vector<std::string> lines;
  text::ReadLines(path, lines);
  bool inSection = false, placed = false;
  // Index just behind the last line seen in the section, where a new key goes; npos while no
  // section has been found. With the lines [KWNET], A=1, [X] it ends as 2, so B=2 is inserted
  // before [X].
  size_t sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines.size() && !placed; ++i) {
    const std::string& l = lines[i];
    if (!l.empty() && l[0] == '[') {
      // The next section header ends the search, so a key of the same name in a later section is
      // left alone.
      if (inSection) break;
      inSection = text::EqualNoCase(l, "[KWNET]");
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    sectionEnd = i + 1;
    // A line without "=" is compared as a whole, because find gives npos and substr then takes
    // everything.
    if (text::EqualNoCase(l.substr(0, l.find('=')), key)) {
      lines[i] = line;
      placed = true;
    }
  }
  if (!placed && sectionEnd == std::string::npos) {
    lines.push_back("[KWNET]");
    lines.push_back(line);
  } else if (!placed) {
    lines.insert(lines.begin() + static_cast<long>(sectionEnd), line);
  }
  // The folder is made first, as a new site may not have it yet and the write would then fail.
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) paths::MakeDirs(path.substr(0, slash));
  return text::WriteTextFileAtomic(path, lines);
}

// Used by main to decide whether the master has to start the network for these words. With no
// floors configured the answer is false.
bool TabledrivePreOrderRemote() {
  for (const tables::PreOrderFloorDef& f : tables::PreOrderConfig().floors)
    if (f.till != static_cast<int>(g_TillNo)) return true;
  return false;
}

// The word is args[1], since args[0] is the operation itself. Any word other than take, sell and
// settle goes to PreOrderFunction as entry text. The status is 0 for done, 1 for refused or failed
// and 2 for wrong usage.
int TabledrivePreOrder(const std::vector<std::string>& args) {
  DriveHooks();
  tables::PreOrderInit();
  const std::string word = args.size() > 1 ? args[1] : "";
  if (word == "take") {
    int number = 0;
    const int error = tables::PreOrderTake(args.size() > 2 ? std::atoi(args[2].c_str()) : 0, number);
    if (error) std::printf("error %d\n", error);
    else std::printf("%d\n", number);
    return error ? 1 : 0;
  }
  if (word == "sell") {
    if (args.size() < 4) {
      std::fprintf(stderr, "tabledrive: preorder sell FLOOR PLU...\n");
      return 2;
    }
    return Sell(std::atoi(args[2].c_str()), std::vector<std::string>(args.begin() + 3, args.end()));
  }
  if (word == "settle") return Settle(args.size() > 2 ? args[2] : "");
  if (word.empty()) {
    std::fprintf(stderr, "tabledrive: preorder TEXT|take|sell|settle\n");
    return 2;
  }
  // Only entry text needs the screen, because it can show boxes. They are printed before the
  // result, so the result is the last line.
  TabledriveScreenUp();
  const int done = tables::PreOrderFunction(word);
  TabledrivePrintBoxes();
  std::printf("%d\n", done);
  return done ? 0 : 1;
}

// The arguments are joined before they are cut into bytes, so "55 00" and "5500" mean the same.
// The request is always 12 bytes: missing ones stay zero, further ones are ignored, and so is an
// odd last digit.
int TabledriveCmd85(const std::vector<std::string>& hex) {
  std::string digits;
  for (const std::string& h : hex) digits += h;
  uint8_t request[12] = {};
  for (size_t i = 0; i + 1 < digits.size() && i / 2 < sizeof request; i += 2)
    request[i / 2] = static_cast<uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16));
  const tables::PreOrderSettings& s = tables::PreOrderConfig();
  // The floor stands in bytes 4 to 7, lowest byte first: 02 01 00 00 is floor 258.
  const int floor = static_cast<int>(request[4] | (request[5] << 8) | (request[6] << 16) | (request[7] << 24));
  // A floor missing from the settings has no till of its own, so this till's handler gets the
  // request and gives the answer.
  const tables::PreOrderFloorDef* f = s.Floor(floor);
  const int till = f ? f->till : static_cast<int>(g_TillNo);
  uint8_t local[12] = {};
  const uint8_t* reply = local;
  int replyLength = 0;
  if (till == static_cast<int>(g_TillNo)) {
    // The floor's own till answers itself.
    uint16_t length = 0;
    tables::PreOrderNetHandler(static_cast<uint16_t>(g_TillNo), request, local, &length);
    replyLength = length;
  } else {
    network::CYQNet& net = network::TheYQNet();
    // SendWaitLen takes only a length, so the request has to be in the network's own send buffer
    // before the call.
    uint8_t* out = net.GetSendBuffer();
    for (size_t i = 0; i < sizeof request; ++i) out[i] = request[i];
    int error = 0;
    reply = net.SendWaitLen(till, sizeof request, &replyLength, &error);
    if (error || !reply) {
      std::printf("error %d\n", error);
      return 1;
    }
  }
  // The reply's fields as they stand: command, error, floor, number.
  const int widths[] = {2, 2, 4, 4};
  // The bytes are printed in the order they came, not as numbers: a two-byte 85 shows as 5500. A
  // short reply ends the output early, so 4 bytes give two groups.
  int at = 0;
  for (int w : widths) {
    if (at >= replyLength) break;
    if (at) std::printf(" ");
    for (int i = 0; i < w && at < replyLength; ++i) std::printf("%02x", reply[at++]);
  }
  std::printf("\n");
  return 0;
}
