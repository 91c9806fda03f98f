#include "till/canteen/CanteenAllergies.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;

constexpr int kAllergyOverride = 147;

std::mutex& StatesLock() {
  static std::mutex lock;
  return lock;
}
std::map<uint32_t, CanteenAllergyStates>& States() {
  static std::map<uint32_t, CanteenAllergyStates> states;
  return states;
}

bool UserHas(const CCanteenUserRec& user, int code) {
  for (int a : user.Allergens) {
    if (a == 0) return false;
    if (a == code) return true;
  }
  return false;
}

}  // namespace

std::string CanteenAllergyFilePath(uint32_t trnNo) {
  std::string path = brenlo::paths::Map(CTransaction::TrnFileName(trnNo));
  return path.substr(0, path.size() - 3) + "ALG";
}

namespace {

// The file's states; all 0 (nothing answered) when there is none or it is not whole.
CanteenAllergyStates ReadStates(uint32_t trnNo) {
  CanteenAllergyStates states{};
  const std::string path = CanteenAllergyFilePath(trnNo);
  if (!brenlo::paths::FileExists(path)) return states;
  std::vector<uint8_t> data;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(path, data, &error, kAllergyFileBytes) || data.size() != kAllergyFileBytes) {
    LogPrintf("Allergy answers of sale %08x unreadable (%d, %zu bytes): asked again", trnNo, error, data.size());
    return states;
  }
  for (size_t code = 1; code <= 99; ++code) {
    const uint16_t state = brenlo::le::Get<uint16_t>(data.data() + 2 * (code - 1));
    if (state > 2) {
      LogPrintf("Allergy answers of sale %08x damaged (code %zu state %u): asked again", trnNo, code, state);
      return CanteenAllergyStates{};
    }
    states[code] = state;
  }
  return states;
}

void WriteStates(uint32_t trnNo, const CanteenAllergyStates& states) {
  uint8_t data[kAllergyFileBytes];
  for (size_t code = 1; code <= 99; ++code) brenlo::le::Put<uint16_t>(data + 2 * (code - 1), states[code]);
  const std::string path = CanteenAllergyFilePath(trnNo);
  brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
  if (const auto written = brenlo::file::WriteFileAtomic(path, data, sizeof data); !written)
    LogPrintf("Allergy answers of sale %08x not written (%d)", trnNo, written.error);
}

}  // namespace

CanteenAllergyStates CanteenSaleAllergyStates(const CTransaction& sale) {
  std::lock_guard<std::mutex> hold(StatesLock());
  auto it = States().find(sale.head.TrnNo);
  if (it == States().end()) it = States().emplace(sale.head.TrnNo, ReadStates(sale.head.TrnNo)).first;
  return it->second;
}

void CanteenSaleAllergyStatesSet(const CTransaction& sale, const CanteenAllergyStates& states) {
  std::lock_guard<std::mutex> hold(StatesLock());
  States()[sale.head.TrnNo] = states;
  WriteStates(sale.head.TrnNo, states);
}

void CanteenForgetAllergyStates(uint32_t trnNo) {
  std::lock_guard<std::mutex> hold(StatesLock());
  if (trnNo == 0) {
    States().clear();
    return;
  }
  States().erase(trnNo);
  const std::string path = CanteenAllergyFilePath(trnNo);
  if (brenlo::paths::FileExists(path)) brenlo::file::FileRemove(path);
}

int CanteenCheckAllergiesPLU(CTransaction& sale, uint64_t plu) {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid || user.Allergens[0] == 0) return 1;
  CProduct product;
  if (!product.Equ(plu)) return 1;
  const std::string description = brenlo::text::TrimRight(product.GetDescription());
  CanteenAllergyStates states = CanteenSaleAllergyStates(sale);
  bool asked = false;
  for (int i = 1; i <= 6; ++i) {
    int code = 0;
    product.GetField(Format("AllergyCode%d", i).c_str(), code);
    if (code < 1 || code > 99 || states[static_cast<size_t>(code)] != 0 || !UserHas(user, code)) continue;
    states[static_cast<size_t>(code)] = 1;
    asked = true;
  }
  if (!asked) return 1;
  std::string list;
  for (int code = 1; code <= 99; ++code) {
    if (states[static_cast<size_t>(code)] != 1) continue;
    CAllergies allergy;
    std::string text;
    if (allergy.Equ(code)) {
      text = brenlo::text::TrimRight(allergy.m_Rec.Description);
    } else {
      text = Format("unknown(%d)", code);
      LogPrintf("CheckAllergies PLU %llu (%s) unknown code %d", static_cast<unsigned long long>(plu),
                description.c_str(), code);
    }
    list += (list.empty() ? "" : ", ") + text;
  }
  const bool accepted = GlobalMsgBox().AskYesNo("${N} Allergy Warning", "%s contains %s\nAccept?", description.c_str(),
                                                list.c_str()) &&
                        FunctionAuthorised(kAllergyOverride);
  for (uint16_t& state : states) {
    if (state != 1) continue;
    state = accepted ? 2 : 0;
  }
  if (accepted) CanteenSaleAllergyStatesSet(sale, states);
  if (!accepted) return 0;
  LogPrintf("CheckAllergyPLU-1 customer ID=%u %s", user.Id, user.Name1.c_str());
  LogPrintf("CheckAllergyPLU-2 prod %llu %s allergy %s accepted", static_cast<unsigned long long>(plu),
            description.c_str(), list.c_str());
  return 1;
}

namespace {

bool IsProductLine(const item5_def& item) {
  return !IsVoid(item) && !(item.LineFlags & 0x0600) && item.LineFlags < 0x2000 && item.ProdType >= 0 &&
         item.MMNo == 0 && !(item.ItemFlags & itemflags::kOfferLine);
}

std::string AllergyText(const CCanteenUserRec& user) { return std::string(brenlo::text::TrimBlanks(user.AllergyText)); }

using AllergenCodes = std::array<int, 6>;

// The allergen codes of the products, a few hundred numbers a query; false when they could not be read.
bool ReadAllergenCodes(const std::vector<uint64_t>& plus, std::unordered_map<uint64_t, AllergenCodes>& out) {
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return false;
  constexpr size_t kPerQuery = 300;
  try {
    for (size_t from = 0; from < plus.size(); from += kPerQuery) {
      std::string list;
      for (size_t i = from; i < plus.size() && i < from + kPerQuery; ++i) {
        if (!list.empty()) list += ',';
        list += std::to_string(plus[i]);
      }
      brenlo::sql::Recordset rs;
      rs.Open(conn->Connection(),
              "SELECT PLU, AllergyCode1, AllergyCode2, AllergyCode3, AllergyCode4, AllergyCode5, AllergyCode6 "
              "FROM Products WHERE PLU IN (" + list + ")",
              brenlo::sql::CursorType::ForwardOnly, false);
      for (; !rs.IsEOF(); rs.MoveNext()) {
        AllergenCodes codes{};
        for (int c = 0; c < 6; ++c) {
          const brenlo::sql::Variant& v = rs.ValueAt(c + 1);
          codes[static_cast<size_t>(c)] = v.IsNull() ? 0 : v.AsI4();
        }
        out[static_cast<uint64_t>(rs.ValueAt(0).AsI8())] = codes;
      }
    }
    return true;
  } catch (const brenlo::sql::SqlError& e) {
    LogPrintf("CheckAllergies: the sale's products could not be read together (%s): one by one", e.what());
    return false;
  }
}

// Whether any of the products carries one of the user's codes (1 to 99), by one counting query a few
// hundred products at a time: its values bound, its text the same for every sale of a size class (the
// product list padded with its last number, the codes with their first), so that the connection runs
// its kept translation. False when the answer is no; true when it is yes or the products could not be
// counted (the full read then decides).
bool AnyProductHasUserCode(const std::vector<uint64_t>& plus, const CCanteenUserRec& user) {
  std::vector<int> mine;
  for (int a : user.Allergens) {
    if (a == 0) break;
    if (a >= 1 && a <= 99) mine.push_back(a);
  }
  if (mine.empty()) return false;   // no code of the user's can match
  if (plus.empty()) return false;
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return true;
  constexpr size_t kPerQuery = 300, kClass = 25;
  const size_t codeCount = std::size(user.Allergens);
  std::string codeMarks;
  for (size_t c = 0; c < codeCount; ++c) codeMarks += c ? ",?" : "?";
  try {
    std::vector<brenlo::sql::Variant> values;
    for (size_t from = 0; from < plus.size(); from += kPerQuery) {
      const size_t count = std::min(kPerQuery, plus.size() - from);
      const size_t marks = (count + kClass - 1) / kClass * kClass;
      std::string sql = "SELECT COUNT(*) FROM Products WHERE PLU IN (";
      for (size_t i = 0; i < marks; ++i) sql += i ? ",?" : "?";
      sql += ") AND (";
      for (int column = 1; column <= 6; ++column)
        sql += Format("%sAllergyCode%d IN (%s)", column > 1 ? " OR " : "", column, codeMarks.c_str());
      sql += ")";
      values.clear();
      for (size_t i = 0; i < marks; ++i)
        values.push_back(brenlo::sql::Variant::FromI8(static_cast<int64_t>(plus[from + std::min(i, count - 1)])));
      for (int column = 1; column <= 6; ++column)
        for (size_t c = 0; c < codeCount; ++c) values.push_back(brenlo::sql::Variant::FromI4(mine[std::min(c, mine.size() - 1)]));
      const brenlo::sql::Variant found = conn->Connection().QueryValue(sql, values);
      if (!found.IsNull() && !found.IsEmpty() && found.AsI4() > 0) return true;
    }
    return false;
  } catch (const brenlo::sql::SqlError& e) {
    LogPrintf("CheckAllergies: the sale's products could not be counted (%s): read whole", e.what());
    return true;
  }
}

}  // namespace

// A sale none of whose products carries a code of the user's is settled by one counting query. Else
// the sale's allergen codes are read in one go; only a product with a code of the user's is checked
// (and asked about) by its own look-up, which a product without one needed no more than a product
// that is not there.
int CanteenCheckSaleAllergens(CTransaction& sale) {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid || user.Allergens[0] == 0) return 1;
  std::vector<uint64_t> plus;
  for (int i = 0; i < sale.ItemCount(); ++i) {
    const item5_def* item = sale.GetItem(i);
    if (item && IsProductLine(*item)) plus.push_back(item->PluID);
  }
  if (!AnyProductHasUserCode(plus, user)) return 1;
  std::unordered_map<uint64_t, AllergenCodes> codes;
  const bool read = ReadAllergenCodes(plus, codes);
  for (uint64_t plu : plus) {
    if (read) {
      const auto it = codes.find(plu);
      if (it == codes.end()) continue;
      bool any = false;
      for (int code : it->second) any = any || (code >= 1 && code <= 99 && UserHas(user, code));
      if (!any) continue;
    }
    if (!CanteenCheckAllergiesPLU(sale, plu)) return 0;
  }
  return 1;
}

int CanteenAllergyCheck(CTransaction& sale) {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid) return 1;
  if (!CanteenCheckSaleAllergens(sale)) return 0;
  int again = 0;
  IniGetInt("CANTEEN", "ALLERGYWARN2", &again);
  const std::string text = AllergyText(user);
  if ((again || !user.AllergyWarned) && !user.AllergyAccepted && !text.empty()) {
    user.AllergyAccepted = GlobalMsgBox().AskYesNo("${N} Trading", "Allergy warning\n%s\nOK to proceed?", text.c_str()) ? 1 : 0;
    return user.AllergyAccepted;
  }
  return 1;
}

void CanteenAllergyTextWarning() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid || user.AllergyWarned) return;
  const std::string text = AllergyText(user);
  if (text.empty()) return;
  GlobalMsgBox().MessageOk("${N} Trading", "Allergy warning\n%s", text.c_str());
  user.AllergyWarned = 1;
}
