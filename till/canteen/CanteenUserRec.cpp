/*
 * Turns one answer line into a user record and answers questions about the payer rights and purses
 * it holds. ParseAnswer clears the money, card and allergen fields, walks the items once, and
 * works out the values that depend on several keys only after the last item, so the keys may come
 * in any order. Numbers go through helpers that clamp instead of failing. A rejected line reports
 * through CCanteenUser's last error; an accepted one sets Valid.
 */
#include "till/canteen/CanteenUserRec.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/canteen/CanteenUser.h"

namespace {

// A line longer than this comes from no writer that follows the answer format.
constexpr size_t kMaxRecordLine = 999;

// A decimal amount cut to whole minor units and held to 32 bits ("12.9" gives 12).
int32_t Amount(std::string_view v) {
  const std::string s(v);
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // Text without a number gives 0. strtod also accepts "nan", which d != d catches, as NaN would
  // pass both range checks below and has no defined conversion to an integer.
  if (end == s.c_str() || d != d) return 0;
  if (d >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (d <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// An unsigned decimal number held to 32 bits.
uint32_t Unsigned(std::string_view v) {
  uint64_t n = 0;
  for (char c : v) {
    // Stops at the first character that is not a digit, so "12a" gives 12, while "-5" and empty
    // text give 0.
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<uint64_t>(c - '0');
    // Checked after every digit, so n cannot overflow its 64 bits however long the number is.
    if (n > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(n);
}

int Integer(std::string_view v) { return static_cast<int>(Amount(v)); }

bool Is(std::string_view key, const char* name) { return brenlo::text::EqualNoCase(key, name); }

// A department number of a list held to 0-999, so that no range runs past the table.
int DeptNumber(std::string_view digits) {
  const uint32_t n = Unsigned(digits);
  return n > 999 ? 999 : static_cast<int>(n);
}

// Index just past the run of digits starting at at; at itself when there is none.
size_t DigitsAt(std::string_view s, size_t at) {
  size_t end = at;
  while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
  return end;
}

// "DLPn=a:b-c:..." clears payer n for the departments listed.
void ApplyDeptList(CCanteenUserRec& rec, std::string_view item) {
  if (item.size() < 6 || item[4] != '=') return;
  // A payer that is not a digit counts as 0, cash; 4 to 9 get through here, but SetDeptPayFlag
  // ignores them.
  const int payer = std::isdigit(static_cast<unsigned char>(item[3])) ? item[3] - '0' : 0;
  std::string_view rest = item.substr(5);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view element = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (element.empty() || !std::isdigit(static_cast<unsigned char>(element[0]))) continue;
    const size_t aEnd = DigitsAt(element, 0);
    // Numbers past 999 name no department: the range stops at the table's end.
    const uint32_t rawA = Unsigned(element.substr(0, aEnd));
    if (rawA > 999) continue;
    const int a = static_cast<int>(rawA);
    int b = a;
    // "10-20" clears 10 to 20 and "990-2000" clears 990 to 999. A dash without a digit after it
    // leaves the single department a, and a reversed range such as "20-10" clears nothing.
    if (aEnd + 1 < element.size() && element[aEnd] == '-' &&
        std::isdigit(static_cast<unsigned char>(element[aEnd + 1])))
      b = DeptNumber(element.substr(aEnd + 1, DigitsAt(element, aEnd + 1) - aEnd - 1));
    for (int d = a; d <= b; ++d) rec.SetDeptPayFlag(d, payer, false);
  }
}

}  // namespace

CCanteenUserRec::CCanteenUserRec() {
  // The table has no initialiser in the class, so it is filled here; the other constructor
  // delegates to this one to get the same start.
  for (auto& dept : DeptPayFlags) dept.fill(1);
}

CCanteenUserRec::CCanteenUserRec(uint32_t id) : CCanteenUserRec() {
  Id = id;
  Name1 = brenlo::text::Format("ID: %d", static_cast<int>(id));
  NoName = 1;
  Valid = 1;
}

int32_t CCanteenUserRec::GetAvailPurse(int n) const { return n >= 1 && n <= 3 ? AvailPurse[n] : 0; }

int CCanteenUserRec::DeptPayAllowed(int dept, int payer) const {
  if (dept < 0 || dept >= kDepts || payer < 0 || payer >= kPayers) return 1;
  return DeptPayFlags[static_cast<size_t>(dept)][static_cast<size_t>(payer)];
}

void CCanteenUserRec::SetDeptPayFlag(int dept, int payer, bool allowed) {
  if (dept < 0 || dept >= kDepts || payer < 0 || payer >= kPayers) return;
  DeptPayFlags[static_cast<size_t>(dept)][static_cast<size_t>(payer)] = allowed ? 1 : 0;
}

bool CCanteenUserRec::IsCashOnlyDept(int dept) const {
  // Department 0 has a row in the table but never counts as cash only. Out-of-range numbers must
  // stop here, because DeptPayAllowed answers 1 for them.
  if (dept < 1 || dept > 999) return false;
  return DeptPayAllowed(dept, 0) && !DeptPayAllowed(dept, 1) && !DeptPayAllowed(dept, 2) && !DeptPayAllowed(dept, 3);
}

int CCanteenUserRec::BioClass() const {
  if (Type == 1 || Type == 2) return 1;
  if (Type == 3 || Type == 4) return 2;
  return 0xFFFF;
}

// Only the fields cleared first start afresh. Type, Error, the names and the department flags keep
// what the record held unless the line names them, so a reused record carries them over.
int CCanteenUserRec::ParseAnswer(const std::string& line) {
  AvailSpend = 0;
  for (int32_t& p : AvailPurse) p = 0;
  DailySpendLimit = DailySpendLimit3 = 0;
  Overdraft = Overdraft1 = Overdraft3 = 0;
  Purse12Balance = Purse1Balance = Purse2Balance = Purse3Balance = 0;
  CardId = RegisteredCard = 0;
  for (int& a : Allergens) a = 0;
  if (line.size() > kMaxRecordLine) {
    LogPrintf("CCanteenUserRec::ParseAnswer: line of %zu characters ignored", line.size());
    // Clears the last error, so that one left by an earlier line is not taken for this one's.
    CCanteenUser::SetLastError(0, "");
    return 0;
  }
  bool haveId = false;
  int allergens = 0;
  std::string_view rest(line);
  while (!rest.empty()) {
    // CR and LF separate items like the comma does, so a line ending only yields empty items,
    // which the length check drops.
    const size_t cut = rest.find_first_of(",\r\n");
    const std::string_view item = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    // Three characters is the shortest item that counts: "N1=" passes and empties the name.
    if (item.size() < 3) continue;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = item.substr(0, eq);
    const std::string_view v = item.substr(eq + 1);
    if (key.size() == 4 && (brenlo::text::EqualNoCase(key.substr(0, 3), "DLP") ||
                            brenlo::text::EqualNoCase(key.substr(0, 3), "DIP"))) {
      // The whole item is passed, not just the value, because the payer digit is the key's fourth
      // character.
      ApplyDeptList(*this, item);
    } else if (Is(key, "ID")) {
      Id = Unsigned(v);
      haveId = true;
    } else if (Is(key, "USID")) CardId = Unsigned(v);
    else if (Is(key, "MFID")) RegisteredCard = Unsigned(v);
    else if (Is(key, "TY")) Type = Integer(v);
    else if (Is(key, "N1")) Name1 = std::string(v);
    else if (Is(key, "N2")) Name2 = std::string(v);
    else if (Is(key, "I1")) Info[0] = std::string(v);
    else if (Is(key, "I2")) Info[1] = std::string(v);
    else if (Is(key, "I3")) Info[2] = std::string(v);
    else if (Is(key, "I4")) Info[3] = std::string(v);
    else if (Is(key, "ER")) Error = Integer(v);
    else if (Is(key, "EM")) ErrorText = std::string(v);
    else if (Is(key, "AS")) AvailSpend = Amount(v);
    else if (Is(key, "AS3")) AvailPurse[3] = Amount(v);
    else if (Is(key, "P1")) Purse12Balance = Amount(v);
    else if (Is(key, "P2")) AvailPurse[2] = Purse2Balance = Amount(v);
    else if (Is(key, "P3")) Purse3Balance = Amount(v);
    else if (Is(key, "SL")) DailySpendLimit = Amount(v);
    else if (Is(key, "SL3")) DailySpendLimit3 = Amount(v);
    else if (Is(key, "OD")) Overdraft = Amount(v);
    else if (Is(key, "OD1")) Overdraft1 = Amount(v);
    else if (Is(key, "OD3")) Overdraft3 = Amount(v);
    else if (Is(key, "PB")) PointsBalance = Amount(v);
    else if (Is(key, "PL")) PriceLevel = Integer(v);
    else if (Is(key, "AL")) AllergyText = std::string(v);
    else if (Is(key, "AG")) {
      // Each AG item takes the next free slot; a seventh and later ones are dropped.
      if (allergens < 6) Allergens[allergens++] = Integer(v);
    } else if (Is(key, "IM")) Image = std::string(v);
    else if (Is(key, "VS")) VS = !v.empty() && v[0] == '1';
    else if (Is(key, "VR")) {
      const int level = Integer(v);
      // Takes effect at once, even if the line is rejected further down; a level of 1 or less
      // leaves the stored one alone.
      if (level > 1) CCanteenUser::SetProtocolLevel(level);
    } else if (Is(key, "GR")) Group = Integer(v);
    else if (Is(key, "PD")) PointsToDate = Amount(v);
    else if (Is(key, "LUD")) LastUseDate = std::string(v);
    else if (Is(key, "LUT")) LastUseTime = std::string(v);
  }
  // Error 107 rejects the line even when it has an ID. Other error codes with an ID are accepted
  // and stay in Error.
  if (Error == 107 || !haveId) {
    CCanteenUser::SetLastError(Error, ErrorText);
    return 0;
  }
  if (CardId == 0) CardId = Id;
  // P1 holds purses 1 and 2 together: P1=5000 and P2=1000 leave 4000 for purse 1.
  Purse1Balance = Purse12Balance - Purse2Balance;
  if (CCanteenUser::PurseMode()) {
    AvailPurse[1] = AvailSpend - AvailPurse[2];
    SpendLimitOn = SpendLimit3On = 1;
    if (AvailPurse[3] > DailySpendLimit3) AvailPurse[3] = DailySpendLimit3;
    // The daily limit covers purses 1 and 2 together, and purse 1 gives way first. With AS=1250
    // and P2=1000, SL=1100 leaves 100 and 1000, while SL=800 leaves 0 and 800. Without SL the
    // limit is 0, so both end at 0.
    if (AvailSpend > DailySpendLimit) {
      AvailPurse[1] = DailySpendLimit - AvailPurse[2];
      if (AvailPurse[1] < 0) {
        AvailPurse[2] = DailySpendLimit < 0 ? 0 : DailySpendLimit;
        AvailPurse[1] = 0;
      }
    }
  }
  Valid = 1;
  // Type 0 replaces the surname even if the line gave one.
  if (Type == 0) {
    NoName = 1;
    Name1 = brenlo::text::Format("No: %u", Id);
  }
  return 1;
}
