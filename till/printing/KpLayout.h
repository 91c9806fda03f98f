// Kitchen printer layouts: per kitchen printer the line width, blank lines, which header lines appear,
// and the print mode of each kind of text, from the sections "KP*" (all printers) and "KP1" to "KP9" of
// the per-till settings file.
#pragma once
#include <cstdint>
#include <string>

#include "till/spooler/SpoolWriter.h"

namespace brenlo::printing {

// ESC ! mode byte (bit 0 font B, 3 emphasised, 4 double height, 5 double width) and extra byte (bit 0
// reverse, bit 1 red).
struct KpAttr {
  uint8_t mode = 0;
  uint8_t extra = 0;
  bool operator==(const KpAttr&) const = default;
};

struct KpLayout {
  int font = 0, width = 36, linesTop = 0, linesBottom = 0;
  int lineAtTop = 1, lineBeforeTotal = 1, lineAfterTotal = 1, totalItems = 1, covers = 1, analysis = 1;
  int lineBeforeTable = 1, lineAfterTable = 1, dashCat = 1, showDate = 1, showTill = 1, showServer = 1,
      showTable = 1, qty1Blank = 0, voids = 1, qualifierPrefix = 0, legacy = 0, tableRed = 0, zeroPriceRed = 0,
      freeTextRed = 1, withPrice = 0;
  KpAttr general, daySeqNo, qty, desc, seat, tblNo, tblName, voidLine;
  KpAttr curMode;
  bool loaded = false;
  bool found = false;
  std::string section = "KP*";
  int number = 0;

  void Defaults(int number, int font);
  void ReadSection();
  void SetMode(spooler::SpoolJob* job, KpAttr pair);
  void ResetMode(spooler::SpoolJob* job) { SetMode(job, KpAttr{}); }
  int EffectiveWidth(KpAttr pair, int w) const { return legacy || (pair.mode & 0x20) ? w / 2 : w; }
  int EffectiveWidth() const { return EffectiveWidth(curMode, width); }
  void FeedTop(spooler::SpoolJob* job) const;
  void FeedBottom(spooler::SpoolJob* job) const;
};

// Loads layout 0 ("KP*") and gives every printer its values, once until reloaded.
void KpLayoutsLoad(int font);
void KpLayoutsReload();
// Layout n (0 to 9) with its own section read over "KP*"; layout 0 for any other n.
KpLayout& KpLayoutGet(int n);
int KpLayoutFound(int n, int font);

// A ticket profile layout, built for one ticket: kind 0 a printer without ESC ! modes, 2 to 5 fixed
// presets, -1 the section "main" of "DATA\KPProfile<profile>.TXT" (else of "DATA\KPProfile.TXT"), any
// other kind the plain preset (double width and height).
KpLayout ProfileLayoutBuild(int profile, int kind, int font);

}  // namespace brenlo::printing
