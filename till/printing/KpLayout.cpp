#include "till/printing/KpLayout.h"

#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Settings.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolWrite;

namespace brenlo::printing {

namespace {

std::recursive_mutex g_lock;
KpLayout g_layouts[10];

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
  auto num = [s](const char* key, int& out, int low = -1000000, int high = 1000000) {
    int v = 0;
    if (IniGetInt(s, key, &v) == 0 && v >= low && v <= high) out = v;
  };
  num("width", width);
  num("linestop", linesTop, 0, 24);
  num("linesbot", linesBottom, 0, 24);
  num("font", font);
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

}  // namespace brenlo::printing
