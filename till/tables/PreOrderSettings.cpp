// Pre-ordering's settings, read once per run, and its item fields.
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextTables.h"
#include "till/network/CommandTable.h"
#include "till/network/YQNet.h"
#include "till/tables/PreOrder.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/TrnRecords.h"

namespace brenlo::tables {

namespace {

// Held while the settings are read, so that threads arriving together at the first use cause one
// read only.
std::mutex g_preOrderSettingsLock;
bool g_preOrderSettingsRead = false;
PreOrderSettings g_preOrderSettings;

// One number per floor, separated by commas, blanks, tabs or line ends; a token that does not start
// with a digit counts as 0.
std::vector<int> PreOrderNumberList(const std::string& text) {
  // A run of separators counts as one, so "1,,4" gives 1 and 4, not three entries. A floor without
  // a printer has to be written as 0 to keep the later ones in position.
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::strchr(", \t\r\n", text[i])) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !std::strchr(", \t\r\n", text[i])) ++i;
    const std::string token = text.substr(start, i - start);
    // Digits are read up to the first other character: "5a" gives 5, while "-3" starts with a sign
    // and gives 0.
    out.push_back(std::isdigit(static_cast<unsigned char>(token[0])) ? std::atoi(token.c_str()) : 0);
  }
  return out;
}

int PreOrderIniInt(const char* key, int fallback) {
  int value = fallback;
  IniGetInt(nullptr, key, &value);
  return value;
}

// PREORDERTILLS decides how many floors there are; the printer lists are matched to it by
// position, and their surplus entries are ignored.
PreOrderSettings PreOrderRead() {
  PreOrderSettings s;
  int floor = 0;
  const bool haveFloor = IniGetInt(nullptr, "PREORDERFLOOR", &floor) == 0;
  s.defaultFloor = floor;
  s.autoPrint = PreOrderIniInt("PREORDERAUTO", 0) != 0;
  s.maxTrays = PreOrderIniInt("PREORDERTRAYS", 70);
  std::string tills, printers, copies;
  const bool haveTills = IniGetString(nullptr, "PREORDERTILLS", tills) == 0 && !tills.empty();
  const bool havePrinters = IniGetString(nullptr, "PREORDERKP", printers) == 0 && !printers.empty();
  IniGetString(nullptr, "PREORDERKP_CC", copies);
  std::vector<int> tillList = PreOrderNumberList(tills);
  if (static_cast<int>(tillList.size()) > kPreOrderFloorsMax) {
    LogPrintf("PreOrder: PREORDERTILLS lists %d floors, the floors after %d are ignored",
              static_cast<int>(tillList.size()), kPreOrderFloorsMax);
    tillList.resize(kPreOrderFloorsMax);
  }
  const std::vector<int> printerList = PreOrderNumberList(printers);
  const std::vector<int> copyList = PreOrderNumberList(copies);
  for (size_t i = 0; i < tillList.size(); ++i) {
    PreOrderFloorDef f;
    f.till = tillList[i];
    // A list shorter than the tills is filled up with 0, which PreOrderPrinterRef answers with an
    // empty reference.
    f.printer = i < printerList.size() ? printerList[i] : 0;
    f.copyPrinter = i < copyList.size() ? copyList[i] : 0;
    const int number = static_cast<int>(i) + 1;
    // The default name is put in first, so it remains for a floor without a PREORDERNAME entry.
    f.name = text::Format("FLOOR %d", number);
    IniGetString(nullptr, text::Format("PREORDERNAME%d", number).c_str(), f.name);
    if (f.name.size() > 19) f.name.resize(19);
    s.floors.push_back(f);
  }
  IniGetString(nullptr, "PREORDERRCT1", s.heading);
  IniGetString(nullptr, "PREORDERRCT2", s.trailer);
  if (s.heading.size() > 40) s.heading.resize(40);
  if (s.trailer.size() > 40) s.trailer.resize(40);
  char tray[10] = "tray";
  TextGet("TRAYTEXT", tray, sizeof tray);
  s.trayText = text::TrimRight(tray);
  // The floor, the tills and the slip printers must all be configured. The copy printers, names
  // and receipt texts are optional.
  s.enabled = haveFloor && haveTills && havePrinters && !s.floors.empty();
  return s;
}

}  // namespace

std::string PreOrderSettings::TrayTitle() const {
  std::string t = trayText;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters can have as plain char.
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

// Floors count from 1, so floor 1 is the first entry. The pointer leads into the settings and must
// not be kept across a new read of them.
const PreOrderFloorDef* PreOrderSettings::Floor(int floor) const {
  if (floor < 1 || floor > static_cast<int>(floors.size())) return nullptr;
  return &floors[static_cast<size_t>(floor - 1)];
}

// The item stores both values in Rsv132 as 16-bit numbers, the floor at byte 0 and the tray at
// byte 2. Getters and setters must keep to the same offsets.
uint16_t ItemPreOrderFloor(const item5_def& it) { return le::Get<uint16_t>(it.Rsv132.data()); }
uint16_t ItemPreOrderTray(const item5_def& it) { return le::Get<uint16_t>(it.Rsv132.data() + 2); }
void ItemSetPreOrderFloor(item5_def& it, uint16_t floor) { le::Put<uint16_t>(it.Rsv132.data(), floor); }
void ItemSetPreOrderTray(item5_def& it, uint16_t tray) { le::Put<uint16_t>(it.Rsv132.data() + 2, tray); }

void PreOrderInit() {
  {
    std::lock_guard<std::mutex> hold(g_preOrderSettingsLock);
    if (!g_preOrderSettingsRead) {
      g_preOrderSettings = PreOrderRead();
      g_preOrderSettingsRead = true;
    }
  }
  // Registered outside the lock, and at each call rather than only with the first read;
  // PreOrderConfig comes through here too.
  network::YQNetRegisterHandler(network::YQCMD_PREORDER, &PreOrderNetHandler);
}

const PreOrderSettings& PreOrderConfig() {
  PreOrderInit();
  return g_preOrderSettings;
}

void PreOrderForget() {
  std::lock_guard<std::mutex> hold(g_preOrderSettingsLock);
  // Only the mark is cleared; the settings themselves are replaced by the next PreOrderInit or
  // PreOrderConfig.
  g_preOrderSettingsRead = false;
}

}  // namespace brenlo::tables
