// "Dispense Printers": a kitchen printer is re-pointed to the printer reference of another slot while
// the till runs (a kitchen printer broke down), and the jobs waiting for it go there too. The map is
// the running till's only: it is not stored.
#include <cstring>
#include <string>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/ManagementMenu.h"
#include "till/printing/KitchenPrinters.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/spooler/SpoolFiles.h"

namespace {

constexpr const char* kDispenseTitle = "Dispense Printers";

// The printer reference of slot 1..9 of this till ("" when none is set).
std::string SlotReference(const CCfgTill& till, int slot) {
  const char* field = till.m_Rec.PrDsp[slot - 1];
  return std::string(brenlo::text::TrimBlanks(std::string(field, strnlen(field, sizeof till.m_Rec.PrDsp[0]))));
}

}  // namespace

int DispensePrinters() {
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(kDispenseTitle, nullptr, nullptr, nullptr, "Enter the new slot number\nthen touch the printer");
  const int slot = pad.InputString(2, false);
  PromptBox().Close();
  if (pad.cancelled) return 0;
  if (slot < 1 || slot > 9) {
    GlobalMsgBox().MessageOk(kDispenseTitle, "%s", "Number must be in range\n1 to 9");
    return 0;
  }
  std::string captions[9];
  const char* list[10] = {};
  for (int printer = 1; printer <= 9; ++printer) {
    captions[printer - 1] = brenlo::text::Format("Printer %d: %d", printer, brenlo::printing::KitchenPrinterSlot(printer));
    list[printer - 1] = captions[printer - 1].c_str();
  }
  PickerRequest request;
  request.captions = list;
  request.title = kDispenseTitle;
  const int printer = PickerChoose(request);
  if (printer < 1 || printer > 9) return 0;
  brenlo::printing::SetKitchenPrinterSlot(printer, slot);
  LogPrintf("Dispense Printers: printer %d prints to slot %d", printer, slot);
  CCfgTill till;
  if (!till.Equ(g_TillNo)) return 1;
  const std::string from = SlotReference(till, printer), to = SlotReference(till, slot);
  if (from.empty() || to.empty() || from == to) return 1;
  StatusMessageText("Diverting pending spool files\nPlease wait...");
  const int moved = brenlo::spooler::SpoolMoveJobs(from, to);
  StatusMessageText(nullptr);
  LogPrintf("Dispense Printers: %d waiting jobs of %s moved to %s", moved, from.c_str(), to.c_str());
  return 1;
}
