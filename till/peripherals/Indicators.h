// The battery and wireless-network pictures of a portable terminal, in the cell "TDTopBar.INDICS" of
// the touch screen's top bar (wireless: zone 0 of cell 0; battery: zone 1 and the charging mark zone
// 2 of cell 1), and " Battery Critical!" in status slot 9 when the battery runs low. The system's
// state is read from "<sysroot>/sys/class/power_supply" and "<sysroot>/proc/net/wireless".
#pragma once
#include <string>

namespace brenlo::touch {
struct KWTouchPlusApi;
}

class CIndicators {
 public:
  // Reads "INDICATORS" (bit 0 wireless, bit 1 battery, bit 7 demonstration) and
  // "INDICATORS_BATTMODELEVEL" (critical percentage, 1 to 90); 1 when an indicator is on, 0 when none
  // is or when called a second time.
  static int Initialize();
  static int Close();
  static void PollWiFi();
  static void PollPower();

  // Where the system's files are read ("" the machine's own root).
  static void SetSysRoot(const std::string& root);
  // Status slot 9 of the status line (the trading screens fill it; none: only kept). An empty text
  // clears the slot.
  static void SetStatusSlot(void (*show)(int slot, const char* text));
  // The touch engine of the screen the shell has opened, null before it opens and from just before it
  // closes: the pictures are drawn only through it, so a till without a screen never loads the engine.
  // An opening screen is drawn again in full on the next polls.
  static void SetScreen(const brenlo::touch::KWTouchPlusApi* engine);

  // What was drawn last: pictures (0 none yet), charging mark and slot 9's text.
  struct Shown {
    int wifiPicture = 0;
    int batteryPicture = 0;
    int charging = 0;
    std::string slot9;
  };
  static Shown State();
  // Back to the state at start, no screen (tests and tools).
  static void Reset();
};

// The battery flag of the system's power status: 1 above 66 %, 2 below 33 %, 4 below 5 %, 8 charging,
// 128 no battery, 255 unreadable; *percent the charge (255 unknown), *acOnline the mains.
int IndicatorsBatteryFlag(const std::string& sysRoot, int* percent, int* acOnline);
// The connected network's signal quality, 0 to 100 (link x 100 / 70); -1 when no interface is listed.
int IndicatorsWifiQuality(const std::string& sysRoot);
