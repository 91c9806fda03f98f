// The converters of the loaded tables into the current records the configuration database adds:
// each writes every byte of its one static output and gives null for an empty entry or a number out
// of range (numbers are taken unsigned, so a negative one is out of range).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"

namespace brenlo::oldload {
namespace {

bool Above(int i, unsigned last) { return unsigned(i) > last; }

// Day number d (1 is 1 January 1900) as year * 10000 + month * 100 + day.
int32_t DayToDate(int32_t d) {
  // Days after 1 March of year 0 of the proleptic Gregorian calendar; 1 January 1900 is day 693901.
  const int64_t z = int64_t(d) - 1 + 693901;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return int32_t(year * 10000 + month * 100 + day);
}

}  // namespace

extern "C" {

plumod2_def* GetOrv3plumod(int i) {
  static plumod2_def out;
  if (Above(i, 9) || DLplumod[i * kPluModEntry] == 0) return nullptr;
  const unsigned char* e = DLplumod + i * kPluModEntry;
  std::memset(&out, 0, sizeof out);
  out.ModNo = i;
  std::memcpy(out.Name, e, sizeof out.Name);
  out.Mult = Get<double>(e + 22);
  return &out;
}

paymeth_def* GetOrv3paymeth(int i) {
  static paymeth_def out;
  if (Above(i, 16) || !(Get<uint16_t>(DLpaymeth + i * kPayMethEntry + 28) & 1)) return nullptr;
  std::memcpy(&out, DLpaymeth + i * kPayMethEntry, sizeof out);
  out.PymNo = uint16_t(i + 1);
  return &out;
}

preset2_def* GetOrv3preset(int i) {
  static preset2_def out;
  const unsigned char* e = DLpreset + i * kPresetEntry;
  if (Above(i, 98) || !(Get<uint16_t>(e + 4) & 1)) return nullptr;
  std::memset(&out, 0, sizeof out);
  out.ScrnNo = PresetScreen();
  out.PresetNo = i;
  out.PLU = uint64_t(int64_t(Get<int32_t>(e)));
  Put(out.Reserved16, Get<uint16_t>(e + 4));   // the entry's flags, read by no column
  return &out;
}

mixmatch2_def* GetOrv3mm(int i) {
  static mixmatch2_def out;
  const unsigned char* e = DLmm + i * kMMEntry;
  if (Above(i, 49) || Get<int32_t>(e + 8) == 0) return nullptr;
  std::memset(&out, 0, sizeof out);
  out.MMNo = i + 1;
  out.Plu = uint64_t(int64_t(Get<int32_t>(e)));
  // The two one-digit values: the first in Enable, the second in the 16 bits after it.
  Put(reinterpret_cast<unsigned char*>(&out) + offsetof(mixmatch2_def, Enable),
      uint32_t(uint16_t(Get<int16_t>(e + 4))) | uint32_t(uint16_t(Get<int16_t>(e + 6))) << 16);
  out.DateStart = DayToDate(Get<int32_t>(e + 8));
  out.DateEnd = DayToDate(Get<int32_t>(e + 12));
  for (int k = 0; k < 5; ++k) out.Count[k] = Get<int16_t>(e + 16 + 2 * k);
  out.MMValue = Get<int32_t>(e + 26);
  return &out;
}

forex_def* GetOrv3forex(int i) {
  static forex_def out;
  const unsigned char* e = DLexch + i * kExchEntry;
  if (Above(i, 8) || e[0] == 0) return nullptr;
  out.ForexNo = i + 1;
  out.EntryNoDP = 0;
  std::memcpy(reinterpret_cast<unsigned char*>(&out) + offsetof(forex_def, Description), e, kExchEntry);
  return &out;
}

funcctrl2_def* GetOrv3funcctrl(int i) {
  static funcctrl2_def out;
  const unsigned char* r = DLfuncctrl + i * kFuncCtrlEntry;
  if (Above(i, 99) || r[2] == 0) return nullptr;
  out.FuncNo = i + 1;
  std::memcpy(reinterpret_cast<unsigned char*>(&out) + offsetof(funcctrl2_def, Reserved4), r, kFuncCtrlEntry);
  return &out;
}

promdet_def* GetOrv3proms(int i) {
  static promdet_def out;
  const unsigned char* e = DLproms + i * kPromEntry;
  if (Above(i, 8) || e[22] == 0) return nullptr;
  std::memset(&out, 0, sizeof out);
  out.PromNo = i + 10 * CurrentNumber() - 9;
  std::memcpy(reinterpret_cast<unsigned char*>(&out) + 4, e + 4, kPromEntry - 4);
  return &out;
}

schedule_def* GetOrv3psched(int i) {
  static schedule_def out;
  if (!DLpsched || DLnsched <= 0 || unsigned(i) >= unsigned(DLnsched)) return nullptr;
  const unsigned char* e = DLpsched + size_t(i) * kSchedEntry;
  std::memset(&out, 0, sizeof out);
  out.PlanNo = CurrentNumber();
  out.EntryNo = i + 1;
  out.Type = Get<uint32_t>(e + 8);
  out.Days = Get<uint32_t>(e + 12);
  out.Start = Get<int32_t>(e + 16);
  out.End = Get<int32_t>(e + 20);
  out.EndPeriodStart = Get<int32_t>(e + 24);
  out.IPam1 = Get<int32_t>(e + 36) + ((out.Type & 1) ? 10 * (out.PlanNo - 1) : 0);
  out.IPam2 = Get<int32_t>(e + 40);
  ScheduleNameSet(out, static_cast<const char*>(DLHandleData(Get<uint32_t>(e + 48))));
  out.Active = 1;
  return &out;
}

int GetOrv3nsched() { return DLnsched; }

unsigned char* GetOrv3loyalty() { return DLloyalty; }

}  // extern "C"

}  // namespace brenlo::oldload
