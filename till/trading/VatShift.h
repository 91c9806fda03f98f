// VAT shift: the till's one mode that moves the VAT rates of sold items up by the "VATSHIFT" amount of
// rate letters (take-away sales), switched by the VAT Shift key (395) on the numeric entry.
#pragma once
#include <string>

// The modes: off, the next item only, the whole order, permanent (kept in the till variable
// "VATShiftMode").
enum : int { kVatShiftOff = 0, kVatShiftOneShot = 1, kVatShiftWholeOrder = 3, kVatShiftPermanent = 4 };

int VatShiftMode();
// The VAT Shift command on the entry text: "" one-shot (or off again), "." or "0.00" the whole order,
// "*" permanent, "-" off from permanent, "*+" and "-+" the same without touching the items already
// sold; any other text "Invalid ${VatShift} combination [text]". silent asks and says nothing. 1 when
// the mode was set; a No to a question leaves it.
int VatShiftCommand(const std::string& text, bool silent);
// The mode from the till variable, and into it; off and saved; the start of day's reset (unless
// "VATSHIFTSTAYON_SODRESET" is 0).
void VatShiftModeLoad();
void VatShiftModeSave();
void VatShiftModeReset();
void VatShiftStartOfDay();
// A one-shot shift ends (the next logon); all but the permanent one end (a log-off).
void VatShiftLogonEnds();
void VatShiftLogoffEnds();
// The mode applied to the open sale's items: the header's mark, each item's rate moved up (whole order)
// or back down (off), marked changed; the item display's last lines refreshed.
void ItemsFlagUpdate();
