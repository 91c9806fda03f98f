/*
 * Decides which table of touch-engine functions is in use, and supplies a second table that
 * records calls instead of drawing. The recorder's functions capture nothing, so they share their
 * state through two function-local statics: the call log that Rec appends to, and the touch queue
 * that QueueRecordedTouch fills and KWTPollTouch empties. To use it, install the table with
 * SetListEngine, queue touches, run the editor, then read the log.
 */
#include "manager/lists/ListEngine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

namespace brenlo::manager {

namespace {

// Borrowed pointer: an installed table must outlive its use here. Null stands for the bound
// engine.
const ListEngineApi* g_installed = nullptr;

struct QueuedTouch {
  std::string name;
  int cell, kind;
};
std::deque<QueuedTouch>& Queue() {
  static std::deque<QueuedTouch> q;
  return q;
}

void Rec(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Rec(const char* fmt, ...) {
  // A recorded line holds at most 511 characters; vsnprintf cuts a longer one and still ends it
  // with a zero.
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  RecordedEngineCalls().push_back(line);
}

// Spells out carriage returns and line feeds so that a cell text stays on one recorded line. Null
// gives an empty text.
std::string Shown(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') out += "\\r";
    else if (*p == '\n') out += "\\n";
    else out += *p;
  }
  return out;
}

// Passing null to %s is undefined behaviour, so a null name is recorded as empty.
const char* S(const char* s) { return s ? s : ""; }

ListEngineApi MakeRecorder() {
  ListEngineApi a;
  a.KWTouchAllowInvisibleButs = [](int flag) {
    Rec("KWTouchAllowInvisibleButs %d", flag);
    return flag;
  };
  a.KWTSetScrMode = [](int mode) { Rec("KWTSetScrMode %d", mode); };
  a.KWTLoadFonts = [](const char* file) {
    Rec("KWTLoadFonts %s", S(file));
    return 1;
  };
  a.KWTouchOpenSingle = [](const char* file, const char* panel, KWTWindow) {
    Rec("KWTouchOpenSingle %s %s", S(file), S(panel));
    return 1;
  };
  a.KWTouchClose = [] { Rec("KWTouchClose"); };
  a.KWTouchLoadOverride = [](const char* file) {
    Rec("KWTouchLoadOverride %s", S(file));
    return 1;
  };
  a.KWTShowPanel = [](const char* panel, int flag) { Rec("KWTShowPanel %s %d", S(panel), flag); };
  a.KWTRemovePanel = [](const char* panel, int flag) { Rec("KWTRemovePanel %s %d", S(panel), flag); };
  // Returns 0 and leaves the caller's rectangle unwritten.
  a.KWTGetRect = [](const char* panel, KWTRect*) {
    Rec("KWTGetRect %s", S(panel));
    return 0;
  };
  a.KWTGethInstance = []() -> KWTModule { return nullptr; };
  a.KWTScreenHandle = []() -> KWTWindow { return nullptr; };
  a.KWTCellWrt = [](const char* p, int c, int z, const char* t, int u1, int u2, int u3) {
    Rec("KWTCellWrt %s %d %d \"%s\" %d %d %d", S(p), c, z, Shown(t).c_str(), u1, u2, u3);
  };
  a.KWTSetCellVisible = [](const char* p, int c, int flag) { Rec("KWTSetCellVisible %s %d %d", S(p), c, flag); };
  a.KWTCellInvert3D = [](const char* p, int c) { Rec("KWTCellInvert3D %s %d", S(p), c); };
  a.KWTCellSizeBig = [](const char* p, int c, int w, int h) { Rec("KWTCellSizeBig %s %d %d %d", S(p), c, w, h); };
  a.KWTCellSizeNormal = [](const char* p, int c) { Rec("KWTCellSizeNormal %s %d", S(p), c); };
  a.KWTSetZones = [](const char* p, int c, int zones) { Rec("KWTSetZones %s %d %d", S(p), c, zones); };
  a.KWTZoneBackColor = [](const char* p, int c, int z, int colour) { Rec("KWTZoneBackColor %s %d %d %d", S(p), c, z, colour); };
  a.KWTZoneColor = [](const char* p, int c, int z, int fore, int back) {
    Rec("KWTZoneColor %s %d %d %d %d", S(p), c, z, fore, back);
  };
  a.KWTZoneAlignTextH = [](const char* p, int c, int z, int al) { Rec("KWTZoneAlignTextH %s %d %d %d", S(p), c, z, al); };
  a.KWTZoneAlignTextV = [](const char* p, int c, int z, int al) { Rec("KWTZoneAlignTextV %s %d %d %d", S(p), c, z, al); };
  a.KWTZoneSize = [](const char* p, int c, int z, const KWTRect* r) {
    // A null rectangle is recorded as four zeros, the same as a rectangle of zeros.
    Rec("KWTZoneSize %s %d %d %d %d %d %d", S(p), c, z, r ? r->left : 0, r ? r->top : 0, r ? r->right : 0, r ? r->bottom : 0);
  };
  a.KWTZoneScale = [](const char* p, int c, int z, int percent) { Rec("KWTZoneScale %s %d %d %d", S(p), c, z, percent); };
  a.KWTZoneBorder = [](const char* p, int c, int z, int w, int colour) { Rec("KWTZoneBorder %s %d %d %d %d", S(p), c, z, w, colour); };
  a.KWTSetFont = [](const char* p, int c, int z, float size, const char* style) {
    Rec("KWTSetFont %s %d %d %g %s", S(p), c, z, static_cast<double>(size), S(style));
  };
  a.KWTSetImage = [](const char* p, int c, int z, const char* file) { Rec("KWTSetImage %s %d %d %s", S(p), c, z, S(file)); };
  // Flag value 1 empties the queue and reports no touch, and it wins over flag value 2, which
  // hands out the oldest touch and drops the rest. With A, B and C queued, flags 0 gives A and
  // keeps B and C, while flags 2 gives A and keeps nothing.
  a.KWTPollTouch = [](int flags, char* name, int* cell, int* kind, int* value) {
    std::deque<QueuedTouch>& q = Queue();
    if ((flags & 1) || q.empty()) {
      if (flags & 1) q.clear();
      return 0;
    }
    // Copied, because pop_front destroys the element that front refers to.
    const QueuedTouch t = q.front();
    q.pop_front();
    if (flags & 2) q.clear();
    if (name) {
      // strncpy adds no ending zero when the name fills the space, so the last byte is set
      // separately.
      std::strncpy(name, t.name.c_str(), KWT_NAME_MAX - 1);
      name[KWT_NAME_MAX - 1] = 0;
    }
    if (cell) *cell = t.cell;
    if (kind) *kind = t.kind;
    if (value) *value = 0;
    return 1;
  };
  return a;
}

}  // namespace

const ListEngineApi& ListEngine() { return g_installed ? *g_installed : brenlo::touch::KWTouchPlusBind(); }

void SetListEngine(const ListEngineApi* api) { g_installed = api; }

const ListEngineApi& RecordingEngine() {
  // Built on the first call and kept, so the returned reference may stay installed.
  static const ListEngineApi recorder = MakeRecorder();
  return recorder;
}

std::vector<std::string>& RecordedEngineCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void QueueRecordedTouch(const std::string& name, int cell, int kind) { Queue().push_back({name, cell, kind}); }

}  // namespace brenlo::manager
