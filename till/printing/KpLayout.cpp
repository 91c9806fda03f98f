/*
 * Builds the layouts that kitchen tickets are printed with, and sends their print modes and blank
 * lines to the spooler. Layout 0 takes defaults and its own section, and layouts 1 to 9 start as
 * copies of it that read their own section over those values on first use. They live in one shared
 * table, loaded under one lock, and callers get references into it, so curMode goes on from one
 * use to the next. Profile layouts are built by value instead and leave that table alone.
 */
#include "till/printing/KpLayout.h"

#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/spooler/SettingsSection.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolWrite;

namespace brenlo::printing {

namespace {

// Recursive because KpLayoutGet and KpLayoutFound hold it while Ensure calls KpLayoutsLoad, which
// takes it again on the same thread.
std::recursive_mutex g_lock;
KpLayout g_layouts[10];

// The mode starts from the font bit alone, so a value replaces the inherited size and emphasis,
// while the extra bits are added to the inherited ones. With font 0, "W" over the void default of
// 0x30 and red gives 0x20, still red.
KpAttr Letters(const std::string& value, KpAttr pair, uint8_t fontBit) {
  uint8_t mode = fontBit;
  for (char c : value) {
    switch (c) {
      case 'W': mode |= 0x20; break;
      case 'T': mode |= 0x10; break;
      case 'E': mode |= 0x08; break;
      case 'I': pair.extra |= 1; break;
      case 'R': pair.extra |= 2; break;
      default: break;   // "A" and "B" leave the layout's font
    }
  }
  pair.mode = mode;
  return pair;
}

// The caller holds g_lock. Layout 0 has to be loaded first, because loading it overwrites the
// other nine and would wipe a section read earlier. A printer without a section is marked as
// loaded too, so the settings are not searched again until a reload.
void Ensure(int n, int font) {
  KpLayout& l = g_layouts[n];
  if (l.loaded) return;
  KpLayoutsLoad(font);
  if (n == 0) return;
  l.ReadSection();
  l.loaded = true;
}

}  // namespace

void KpLayout::Defaults(int n, int f) {
  *this = KpLayout{};
  number = n;
  section = n == 0 ? "KP*" : text::Format("KP%d", n);
  font = f;
  const uint8_t fb = static_cast<uint8_t>(f & 1);
  general = qty = desc = tblNo = tblName = KpAttr{static_cast<uint8_t>(fb | 0x30), 0};
  daySeqNo = KpAttr{static_cast<uint8_t>(fb | 0x38), 0};
  seat = KpAttr{static_cast<uint8_t>((f & 0xFF) | 0x28), 0};
  voidLine = KpAttr{static_cast<uint8_t>(fb | 0x30), 2};
}

void KpLayout::ReadSection() {
  const char* s = section.c_str();
  if (IniGetString(s, nullptr, nullptr, 0) != 0) return;
  // A value that is missing or out of range leaves the field as it was: linestop 30 keeps the
  // count already there.
  auto num = [s](const char* key, int& out, int low = -1000000, int high = 1000000) {
    int v = 0;
    if (IniGetInt(s, key, &v) == 0 && v >= low && v <= high) out = v;
  };
  num("width", width);
  num("linestop", linesTop, 0, 24);
  num("linesbot", linesBottom, 0, 24);
  num("font", font);
  // The font may just have changed, so its low bit is put into the pairs before their letters are
  // read; a pair without a key of its own then goes from 0x30 to 0x31 under font 1.
  const uint8_t fb = static_cast<uint8_t>(font & 1);
  for (KpAttr* a : {&general, &daySeqNo, &qty, &desc, &seat, &tblNo, &tblName, &voidLine})
    a->mode = static_cast<uint8_t>((a->mode & ~1) | fb);
  const struct {
    const char* key;
    KpAttr* pair;
  } attrs[] = {{"general", &general}, {"dayseqno", &daySeqNo}, {"qty", &qty},     {"desc", &desc},
               {"seat", &seat},       {"tblno", &tblNo},       {"tblname", &tblName}, {"void", &voidLine}};
  for (const auto& a : attrs) {
    std::string value;
    if (IniGetString(s, a.key, value) == 0) *a.pair = Letters(value, *a.pair, fb);
  }
  const struct {
    const char* key;
    int* field;
  } flags[] = {{"lineattop", &lineAtTop},   {"linebeforetotal", &lineBeforeTotal}, {"lineaftertotal", &lineAfterTotal},
               {"totalitems", &totalItems}, {"covers", &covers},                   {"analysis", &analysis},
               {"linebeforetable", &lineBeforeTable}, {"lineaftertable", &lineAfterTable}, {"dashcat", &dashCat},
               {"date", &showDate},         {"tillno", &showTill},                 {"server", &showServer},
               {"tableno", &showTable},     {"quantity1blank", &qty1Blank},        {"voids", &voids},
               {"qualifierprefix", &qualifierPrefix}, {"legacy", &legacy},         {"tablered", &tableRed},
               {"zeropricered", &zeroPriceRed}, {"freetextred", &freeTextRed},     {"withprice", &withPrice}};
  for (const auto& f : flags) num(f.key, *f.field);
  found = true;
}

// Sends just the difference from curMode: going from 0x30 to 0x30 with red writes the colour
// change and no mode sequence. A legacy layout returns first and leaves curMode as it was.
void KpLayout::SetMode(spooler::SpoolJob* job, KpAttr pair) {
  if (legacy) return;
  if (pair.mode != curMode.mode) SpoolWrite(job, text::Format("\x1b!hex 1B 21 %02X\n", pair.mode));
  if ((pair.extra & 1) != (curMode.extra & 1)) SpoolAttr(job, (pair.extra & 1) ? "reverse" : "notreverse");
  if ((pair.extra & 2) != (curMode.extra & 2)) SpoolAttr(job, (pair.extra & 2) ? "red" : "black");
  curMode = pair;
}

void KpLayout::FeedTop(spooler::SpoolJob* job) const { SpoolWrite(job, std::string(static_cast<size_t>(linesTop), '\n')); }
void KpLayout::FeedBottom(spooler::SpoolJob* job) const {
  SpoolWrite(job, std::string(static_cast<size_t>(linesBottom), '\n'));
}

void KpLayoutsLoad(int font) {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  if (g_layouts[0].loaded) return;
  g_layouts[0].Defaults(0, font);
  g_layouts[0].ReadSection();
  for (int n = 1; n <= 9; ++n) {
    g_layouts[n] = g_layouts[0];
    g_layouts[n].number = n;
    g_layouts[n].section = text::Format("KP%d", n);
    // The copy brings layout 0's flag along. Left as it was, it would report a section that
    // printer n may not have.
    g_layouts[n].found = false;
    g_layouts[n].loaded = false;
  }
  g_layouts[0].loaded = true;
}

void KpLayoutsReload() {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  const int font = g_layouts[0].loaded ? g_layouts[0].font : 0;
  for (KpLayout& l : g_layouts) l.loaded = false;
  KpLayoutsLoad(font);
}

KpLayout& KpLayoutGet(int n) {
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  if (n < 0 || n > 9) n = 0;
  Ensure(n, g_layouts[0].loaded ? g_layouts[0].font : 0);
  return g_layouts[n];
}

int KpLayoutFound(int n, int font) {
  if (n < 0 || n > 9) return 0;
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  Ensure(n, font);
  return g_layouts[n].found ? 1 : 0;
}

namespace {

// The section "main" of a profile file over a layout; false when the file has no such section.
bool ReadProfile(KpLayout& l, const spooler::SettingsSection& main) {
  int v = 0;
  if (main.GetInt("width", v)) l.width = v;
  if (main.GetInt("font", v)) l.font = v;
  if (main.GetInt("linestop", v) && v <= 24) l.linesTop = v;
  if (main.GetInt("linesbot", v) && v <= 24) l.linesBottom = v;
  const uint8_t fb = static_cast<uint8_t>(l.font & 1);
  const struct {
    const char* key;
    KpAttr* pair;
  } attrs[] = {{"general", &l.general}, {"dayseqno", &l.daySeqNo}, {"qty", &l.qty},     {"desc", &l.desc},
               {"seat", &l.seat},       {"tblno", &l.tblNo},       {"tblname", &l.tblName}, {"void", &l.voidLine}};
  // A profile starts from the bare font, so a text without a key prints plain and not in the
  // double size that Defaults set.
  for (const auto& a : attrs) *a.pair = KpAttr{fb, 0};
  l.tblName = l.tblNo;
  for (const auto& a : attrs) {
    std::string value;
    if (!main.Get(a.key, value)) continue;
    for (char c : value) {
      switch (c) {
        case 'W': a.pair->mode |= 0x20; break;
        case 'T': a.pair->mode |= 0x10; break;
        case 'E': a.pair->mode |= 0x08; break;
        case 'B': a.pair->mode |= 0x01; break;
        case 'A': a.pair->mode &= static_cast<uint8_t>(~0x01); break;
        case 'I': a.pair->extra |= 1; break;
        case 'R': a.pair->extra |= 2; break;
        default: break;
      }
    }
  }
  return true;
}

}  // namespace

KpLayout ProfileLayoutBuild(int profile, int kind, int font) {
  KpLayout l;
  l.Defaults(0, font);   // double width and height, emphasis on the day sequence, the void red
  l.section = "main";
  l.legacy = kind == 0 ? 1 : 0;
  const uint8_t fb = static_cast<uint8_t>(font & 1);
  switch (kind) {
    case 2: l.qty = l.desc = KpAttr{static_cast<uint8_t>(fb | 0x08), 0}; break;
    case 3: l.qty = l.desc = KpAttr{static_cast<uint8_t>(fb | 0x18), 0}; break;
    case 4:
      l.general = l.tblNo = KpAttr{static_cast<uint8_t>(fb | 0x20), 0};
      l.qty = l.desc = KpAttr{static_cast<uint8_t>(fb | 0x08), 0};
      break;
    case 5: l.general = l.qty = l.desc = l.tblNo = KpAttr{static_cast<uint8_t>(fb | 0x20), 0}; break;
    case -1: {
      spooler::SettingsSection main;
      // The profile's own file is tried before the shared one, and the second Load runs only when
      // the first fails. With neither, the plain preset stays and found is false.
      if (main.Load(text::Format("DATA\\KPProfile%d.TXT", profile), "main") || main.Load("DATA\\KPProfile.TXT", "main"))
        l.found = ReadProfile(l, main);
      break;
    }
    default: break;
  }
  return l;
}

}  // namespace brenlo::printing
