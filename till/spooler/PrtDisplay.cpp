/*
 * Sends customer display text to a line display device, to the displays found among the serial
 * printers, or to both. PrtDisplayText chooses the way, and on the serial way FindDisplays
 * searches the printer list once and Bytes builds the control sequence for each model. The search
 * result is shared state under the printer list lock and stays valid until PrtDisplayReset, which
 * the list load calls.
 */
#include "till/spooler/PrtDisplay.h"

#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/SysLock.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/PoleDisplay.h"
#include "till/spooler/PrinterList.h"

using namespace std::string_literals;

namespace brenlo::spooler {

namespace {

enum : int { kTmU950 = 1, kWren = 2, kNcr = 4, kOcd = 8 };

struct Display {
  int port = 0;
  int model = 0;
};

bool g_found = false;
std::vector<Display> g_displays;

// Compares beginnings without regard to case, so a type with a suffix after the model name still
// matches; 0 means the printer is no display.
int ModelOf(const PrinterEntry& p) {
  const char* type = p.row.Type;
  if (strncasecmp(type, "TM-U950", 7) == 0) return kTmU950;
  if (strncasecmp(type, "Wren-PT8", 8) == 0) return kWren;
  if (strncasecmp(type, "NCR-2X20", 8) == 0) return kNcr;
  if (strncasecmp(type, "OCD-100", 7) == 0 || strncasecmp(type, "OCD100", 6) == 0) return kOcd;
  return 0;
}

// Once per list: among the first ten serial printers, those of a display model, their ports opened.
void FindDisplays() {
  if (g_found) return;
  // Set before the search, so a port that fails to open is not tried again with every text, but
  // only after the next reset.
  g_found = true;
  int seen = 0;
  for (PrinterEntry& p : PrinterList()) {
    // Serial printers of any model count towards the ten, not just displays.
    if (p.row.Link != kLinkSerial || seen++ >= 10) continue;
    const int model = ModelOf(p);
    if (!model) continue;
    const int port = p.row.Chan;
    if (DevSioOpenInit(port, 9600, 0, 0) != 0) continue;
    DevSioModout(port, model == kWren ? 0 : 3);
    if ((model == kWren || model == kOcd) && p.attrs) {
      // The key is in upper case because ReadPrinterDef stores its keywords that way.
      auto it = p.attrs->find("INIT");
      if (it != p.attrs->end()) DevSioWrite(port, it->second.data(), static_cast<int>(it->second.size()), 10);
    }
    g_displays.push_back(Display{port, model});
  }
}

std::string Bytes(const Display& d, int clear, int row, int column, int scroll, const std::string& text) {
  std::string out;
  if (d.model == kNcr) {
    if (clear) out += '\x12';
    out += '\x10';
    // The NCR display counts positions from 0 across both lines: row 1, column 1 gives 0 and row
    // 2, column 1 gives 20. Row 0 would come out negative and is raised to 0.
    out += static_cast<char>(std::max(0, row * 20 + column - 21));
    std::string t = text.substr(0, 20);
    if (clear) t.resize(20, ' ');
    return out + t;
  }
  const bool behindPrinter = d.model == kTmU950 || d.model == kOcd;
  // The s suffix keeps the zero bytes; as a plain C string the sequence would end at the first
  // one. ESC = directs the following bytes to the display, and the closing sequence below selects
  // the printer again.
  if (behindPrinter) out += "\x1b=\x00\x1b=\x02"s;
  if (clear) out += "\x0c\x0b";
  out += "\x1f$";
  out += static_cast<char>(column);
  out += static_cast<char>(row);
  if (scroll) {
    out += "\x1f\x03\x1f:" + text + "  \x1f:\x1f^\x08\x10";
  } else {
    // Written text is cut to one line of 20 characters, while scrolled text goes out whole.
    out += text.substr(0, 20);
    if (behindPrinter) out += "\x1b=\x00\x1b=\x01"s;
  }
  return out;
}

// The text to a display that is not a printer: clear first when asked, then scroll it or write it.
template <typename Display>
void ToDisplay(Display& d, int clear, int row, int column, int scroll, const std::string& t) {
  if (clear) d.DisplayClear();
  if (scroll) d.DisplayMarquee(row, t.c_str());
  else d.DisplayText(row, column, t.c_str());
}

bool PoleDisplayIsOcd100() {
  // -1 stands for a value not set, and the ini setting then decides on each call without being
  // stored.
  if (g_LineDisplayOcd100 == -1) {
    int v = 0;
    IniGetInt(nullptr, "LINEDISPLAYOCD100", &v);
    return v != 0;
  }
  return g_LineDisplayOcd100 != 0;
}

}  // namespace

int PrtDisplayText(int clear, int row, int column, int scroll, const char* text) {
  // A slow port never holds up the other threads' trading: the system lock is given up meanwhile.
  SysLockHandBack handBack;
  const std::string t = text ? text : "";
  if (!PoleDisplayIsOcd100()) {
    if (g_Platform == 9) {
      ToDisplay(CLineDisplayQarnSeries::Instance(), clear, row, column, scroll, t);
      return 1;
    }
    if (CDeviceOPOS* device = OposDevice()) {
      ToDisplay(*device, clear, row, column, scroll, t);
      std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
      // An OPOS device does not rule out serial displays: they are written too, unless a finished
      // search has found none.
      if (g_found && g_displays.empty()) return 1;
    }
  }
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  FindDisplays();
  for (const Display& d : g_displays) {
    const std::string bytes = Bytes(d, clear, row, column, scroll, t);
    DevSioWrite(d.port, bytes.data(), static_cast<int>(bytes.size()), 10);
  }
  return static_cast<int>(g_displays.size());
}

void PrtDisplayReset() {
  // PrinterListLoad calls this while it already holds the lock, which relies on the mutex being
  // recursive.
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  g_found = false;
  g_displays.clear();
}

}  // namespace brenlo::spooler
