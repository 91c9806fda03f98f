// Reasons of item actions (void, VIP, refund, transaction void, promotion, wastage, no sale): the
// operator picks one of the site's reasons, which goes into the transaction and the reasons log.
#include <ctime>
#include <string>
#include <vector>

#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/SessionEvents.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/session/Session.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kReasonWaitMs = 2000;
constexpr size_t kReasonTextMax = 40;

struct Reason {
  int code = 0;
  std::string text;
  bool askText = false;
};

struct LastReason {
  int code = 0;
  std::string text;
};

LastReason& Last(int kind) {
  static LastReason last[8];
  return last[kind >= 0 && kind < 8 ? kind : 0];
}

std::vector<Reason> ReasonList(int kind) {
  std::vector<Reason> list;
  const char* name = ReasonListName(kind);
  if (!name) return list;
  CSysValue values;
  const std::string sql = brenlo::text::Format(
      "SELECT * FROM SysValues WHERE FieldName='REASON.%s' ORDER BY FieldIndex", name);
  for (int ok = values.MoveFirst(sql.c_str()); ok && !values.EndOfFile(); ok = values.MoveNext()) {
    if (values.m_Rec.sValue.empty()) continue;
    list.push_back({values.m_Rec.FieldIndex, values.m_Rec.sValue, values.m_Rec.iValue == 1});
  }
  return list;
}

// "date-time till server code text", the line of the reasons log.
std::string ReasonLine(int server, int code, const std::string& text) {
  const std::string when = brenlo::payments::SessionTime("%d/%m/%y %H:%M:%S");
  return brenlo::text::Format("%s %03d %s %d %s", when.c_str(), g_TillNo, brenlo::payments::ServerName(server).c_str(), code, text.c_str());
}

// Asks the operator for a reason of the kind; false when cancelled or none is set up.
bool PickReason(int kind, LastReason& chosen) {
  const std::vector<Reason> list = ReasonList(kind);
  if (list.empty()) {
    LogPrintf("ReasonRecord: no reasons of kind %d", kind);
    return false;
  }
  std::vector<const char*> captions;
  for (const Reason& r : list) captions.push_back(r.text.c_str());
  captions.push_back(nullptr);
  PickerRequest request;
  request.captions = captions.data();
  request.title = "${N} Reason";
  const int choice = PickerChoose(request);
  if (choice < 1 || choice > static_cast<int>(list.size())) return false;
  const Reason& r = list[static_cast<size_t>(choice - 1)];
  chosen.code = r.code;
  chosen.text = r.text;
  if (r.askText) {
    PaymentHooks& hooks = PaymentHooksGet();
    char typed[kReasonTextMax + 1] = {};
    if (hooks.textEntry && hooks.textEntry(r.text.c_str(), typed, sizeof typed) && typed[0]) chosen.text = typed;
    else if (!hooks.textEntry) brenlo::transaction::TranServiceMissing("text entry");
  }
  if (chosen.text.size() > kReasonTextMax) chosen.text.resize(kReasonTextMax);
  return true;
}

}  // namespace

int ReasonLast(int kind, std::string& text) {
  const LastReason& last = Last(kind);
  text = last.text;
  return last.code;
}

const char* ReasonListName(int kind) {
  static const char* const kNames[] = {"VOIDS", "VIPS", "REFUNDS", "TXNVOIDS", "PROMOS", "WASTAGE", "NOSALES"};
  return kind >= 1 && kind <= 7 ? kNames[kind - 1] : nullptr;
}

int ReasonRecord(int kind, int index, int reversed, int repeat) {
  PaymentHooks& hooks = PaymentHooksGet();
  CTransaction* tran = hooks.liveTransaction ? hooks.liveTransaction() : nullptr;
  const int server = tran ? tran->head.SrvNo : 0;
  LastReason& last = Last(kind);
  if (repeat) {
    if (last.code == 0 && last.text.empty()) return 0;
    TillPostReason(0, ReasonLine(server, last.code, last.text).c_str(), kReasonWaitMs);
    return 1;
  }
  if (reversed) {
    if (tran) tran->SetReason(kind, index, 0, "REVERSED");
    TillPostReason(0, ReasonLine(server, 0, "REVERSED").c_str(), kReasonWaitMs);
    return 1;
  }
  LastReason chosen;
  if (!PickReason(kind, chosen)) return 0;
  last = chosen;
  if (tran && !tran->SetReason(kind, index, chosen.code, chosen.text))
    LogPrintf("ReasonRecord: the transaction has no room for the reason of kind %d", kind);
  const std::string line = ReasonLine(server, chosen.code, chosen.text);
  TillPostReason(0, line.c_str(), kReasonWaitMs);
  TillPostReason2(0, line.c_str(), kReasonWaitMs);
  return chosen.code ? chosen.code : 1;
}
