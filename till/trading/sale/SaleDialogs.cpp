/*
 * Runs the short operator dialogs around a sale and its payment, and keeps the little state they
 * need between calls. The age check remembers its last confirmation with a transaction number, so
 * that one answer serves the later items of the same sale. The payment guidance needs its method
 * set before it is shown, and the prompt box remembers its old place until it is restored.
 */
#include "till/interfaces/journal/Journal.h"
#include "till/trading/sale/SaleDialogs.h"

#include <cmath>
#include <string>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "platform/sql/Connection.h"
#include "platform/text/CheckedFormat.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/CashRsp.h"
#include "till/opdb/SessionEvents.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/Transaction.h"

namespace {

int g_PayGuideMethod = 0;

// The highest age confirmed on a transaction, kept by its number while it is current.
struct VerifiedAge {
  // 0 also stands for an age confirmed before any transaction was open.
  uint32_t trnNo = 0;
  int age = 0;
};
VerifiedAge g_Verified;

KWTRect g_PromptPlace{};
std::string g_PromptPanel;
bool g_PromptMoved = false;

constexpr uint16_t kCodeAgeVerify = 385;
const char* const kDefaultAgePrompt = "Is the customer %d or more?";

// A configurable text of the site (its default text); `fallback` when the site has none.
std::string ConfigText(const char* name, const char* fallback) {
  CFlexTextHdrs texts;
  std::string text;
  const std::string sql = "SELECT * FROM FlexTextHdrs WHERE [TextName]=" + brenlo::sql::QuoteLiteral(name);
  // A failed query, a missing field and an empty text all lead to the fallback.
  if (texts.OpenGet(sql.c_str()) && texts.GetField("Default", text) && !text.empty()) return text;
  return fallback;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

// The added tenth of a penny outweighs the binary rounding error before the cut: 0.29 x 100 alone
// falls just below 29, but 0.291 x 100 cuts to 29.
int32_t TypedPence(double value) { return static_cast<int32_t>((value + 0.001) * 100.0); }

// Asks again until the amount is within the ceiling or the entry is abandoned. The ceiling is
// rounded down: a total of 1999 allows 299, not 300.
int32_t GratuityEnter() {
  const CTransaction& t = CurrentTran();
  // The card terminals' own ceiling is not configurable here: 15 % of the total.
  const int32_t limit = static_cast<int32_t>(std::floor(t.head.TotValue * 0.15));
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    PromptBox().Set("${N} Payments", nullptr, "Cancel", nullptr, "Enter gratuity amount\nmax %ldp",
                    static_cast<long>(limit));
    pad.acceptButtons = true;
    pad.InputString(10, false);
    PromptBox().Close();
    // Accepting an empty entry counts as cancelling.
    if (pad.cancelled || pad.text.empty()) {
      pad.Clear();
      return 0;
    }
    // A point marks the entry as pounds: "2.50" and "250" both give 250 pence.
    int32_t amount = 0;
    if (pad.text.find('.') != std::string::npos)
      amount = TypedPence(pad.number);
    else
      amount = static_cast<int32_t>(pad.number);
    pad.Clear();
    if (amount <= limit) return amount;
    GlobalMsgBox().MessageOk("Gratuity check", "%s", "Gratuity over limit");
  }
}

void PayGuideMethodSet(int methodIndex) { g_PayGuideMethod = methodIndex; }

void PayGuideShow() {
  char text[512] = {};
  // The stored method is an index from 0, while the texts are numbered from 1. A text of blanks
  // alone shows no panel.
  if (PymTextGet(g_PayGuideMethod + 1, text, sizeof text) != 1) return;
  const std::string guide = Trim(text);
  if (guide.empty()) return;
  CellPrintf("PAYGUIDE.TITLE", 0, "%s", "Payment Guidance");
  CellPrintf("PAYGUIDE.MSG", 0, "%s", guide.c_str());
  ShowPanel("PAYGUIDE");
}

void RemovePayGuide() { RemovePanel("PAYGUIDE"); }

void AgeVerifiedReset() { g_Verified = VerifiedAge{}; }

int AgeVerifiedIndex() {
  return TranIsOpen() && g_Verified.trnNo == CurrentTran().head.TrnNo ? g_Verified.age : 0;
}

// An age filed under number 0 was confirmed for the first item of this sale and is kept; one that
// belongs to an earlier transaction is dropped before the new number is set.
void AgeVerifiedNewTransaction(uint32_t trnNo) {
  if (g_Verified.trnNo != 0) g_Verified = VerifiedAge{};
  g_Verified.trnNo = trnNo;
}

bool AgeVerifyItem(CProduct& product) {
  int age = 0;
  product.GetField("AgeVerify", age);
  if (age <= 0) return true;
  CTransaction& t = CurrentTran();
  const bool open = TranIsOpen();
  // A confirmed index covers the lower ones too: after 3, an item with 2 sells without a prompt.
  // The transaction's number is compared only when one is open.
  if (open && g_Verified.trnNo == t.head.TrnNo && g_Verified.age >= age) return true;
  int shown = 0;
  // `age` is an index into the system values; `shown` is the number the customer is asked about.
  SysValueGetInt("AgeVerify", age, &shown);
  if (shown == 0) {
    LogPrintf("exAgeVerify: invalid AgeVerify %d", age);
    return true;
  }
  // A refused authorisation ends here, before the question, so nothing is recorded.
  if (!CheckAuthorisation(InputEvent{kCodeAgeVerify, 0, 0, 0}, nullptr, nullptr)) return false;
  // The prompt is a configurable format: it is filled only through the checked formatter.
  const std::string format = ConfigText("AgeVerifyPrompt", kDefaultAgePrompt);
  std::string prompt;
  if (!brenlo::text::FormatChecked(format, {shown}, prompt))
    LogPrintf("AgeVerifyItem: AgeVerifyPrompt does not fit its number, shown as it stands");
  const bool yes = GlobalMsgBox().AskYesNo("${N} Age Verification", "%s", prompt.c_str());
  const int server = CurrentServerGet().number;
  if (yes) {
    // Without an open transaction the age waits under number 0 until AgeVerifiedNewTransaction
    // gives it the real one.
    g_Verified.trnNo = open ? t.head.TrnNo : 0;
    if (age > g_Verified.age || !open) g_Verified.age = age;
  } else {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Item will not be sold");
  }
  // Both answers are recorded, with the index and not the age shown: server 12 confirming index 2
  // posts "AGEVERIFY 12 1 2".
  CJournal::DoAgeVerify(server, yes, age);
  CashRspPostAgeVerify(server, yes ? 1 : 0, age);
  brenlo::opdb::TillPostEvent(0, {"AGEVERIFY " + std::to_string(server) + " " + (yes ? "1 " : "0 ") +
                                  std::to_string(age)},
                              0);
  return yes;
}

bool EntryPointNumber(const CNumPad& pad, int* number) {
  const size_t point = pad.text.find('.');
  if (point == std::string::npos) return false;
  // Digits are read up to the first other character: "2.15" gives 15, "2.05" gives 5, and "2."
  // gives 0 and still returns true.
  int n = 0;
  for (size_t i = point + 1; i < pad.text.size() && pad.text[i] >= '0' && pad.text[i] <= '9'; ++i)
    n = n * 10 + (pad.text[i] - '0');
  if (number) *number = n;
  return true;
}

void PromptBoxBeside(const char* boxPanel) {
  ScreenTouch& touch = TouchApi();
  KWTRect box{};
  if (!boxPanel || !touch.KWTGetRect(boxPanel, &box)) return;
  // The place is saved before the move. PromptBoxRestore must run before the next call, or the
  // moved place would be saved as the original.
  g_PromptPanel = boxPanel;
  g_PromptPlace = box;
  g_PromptMoved = true;
  const KWTRect list = ScreenSet().GetItemListRect();
  KWTRect screen{};
  touch.KWTGetSize(&screen);
  const int width = box.right - box.left;
  // The box goes on the side with more room, touching the list: with a screen 1024 wide, a list
  // starting at 600 and a box 300 wide, its left edge is 300. A list on the left has the box start
  // at its right edge.
  const bool listOnRight = list.left > (screen.right - screen.left) / 2;
  const int left = listOnRight ? list.left - width : list.right;
  touch.KWTMoveToXY(boxPanel, left, box.top, 2);   // pixels, as the rectangles are
}

void PromptBoxRestore() {
  // Does nothing unless a move is outstanding, so a repeated call is harmless.
  if (!g_PromptMoved) return;
  TouchApi().KWTMoveToXY(g_PromptPanel.c_str(), g_PromptPlace.left, g_PromptPlace.top, 2);
  g_PromptMoved = false;
}
