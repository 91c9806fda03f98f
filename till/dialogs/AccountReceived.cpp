/*
 * Rings up money received on a customer's account as a new sale with one line for a special
 * product. CustomerReceiveOnAccount works through its refusals, reserves the account, makes sure
 * of the products and asks for the amount before it creates the sale, so cancelling the dialogs
 * leaves no sale behind. The amount, in pence, comes from a balance chosen on the account
 * statement or from the numeric pad. The product records and the sale line take their department,
 * analysis and type from the same settings. The sale is reached through dialog hooks, which may be
 * unset.
 */
#include "till/dialogs/AccountReceived.h"

#include "db/records/CatalogueRecords.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/DialogHooks.h"
#include "till/printing/PrintTexts.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kReceivedTitle = "${N} Customer Accounts";

// The fields every special product shares: the department and analysis of money received, type 90.
prod_def SpecialProduct(uint64_t plu) {
  prod_def p{};
  p.PLU = plu;
  p.Dept = static_cast<uint16_t>(CfgSysInt("ReceivedOnAccountDept"));
  p.ProdType = 90;
  int analysis = CfgSysInt("ReceivedOnAccountAnalysis");
  // An analysis of 0 counts as not set, and the hook's default takes its place; without a hook it
  // stays 0.
  if (analysis == 0 && DialogHooksGet().defaultAnalysis) analysis = DialogHooksGet().defaultAnalysis();
  p.ProdCat = static_cast<int8_t>(analysis);
  return p;
}

// Set only after the whole list was gone through without a failed write.
bool g_productsEnsured = false;

}  // namespace

void ReceivedOnAccountProductsEnsure() {
  // The flag alone is not enough, because the database may have changed since. One lookup of the
  // first product stands for all three.
  if (g_productsEnsured && CProduct().Equ(kReceivedOnAccountPlu)) return;
  const std::string received = brenlo::printing::ConfigText("ReceivedOnAccount", "Received on Account");
  const struct {
    uint64_t plu;
    bool always;   // written whether it exists or not
    std::string text;
  } products[] = {{kReceivedOnAccountPlu, true, received}, {kReceivedOnRoomPlu, false, received},
                  {kChargedToAccountPlu, false, "Charged to account"}};
  for (const auto& p : products) {
    CProduct row;
    // The first product is rewritten so that its record follows the configured text, department
    // and analysis. The other two are written only when absent, though their description is set
    // below in either case.
    if (p.always || !row.Equ(p.plu)) {
      prod_def rec = SpecialProduct(p.plu);
      row.SetDescription(p.text.c_str());
      // A failure leaves g_productsEnsured false, so the next call starts again from the first
      // product.
      if (!row.AddUpdate(rec, 0)) {
        LogPrintf("ReceivedOnAccountProductsEnsure: product %llu could not be written", static_cast<unsigned long long>(p.plu));
        return;   // tried again at the next start
      }
    }
    ProductSetDescription(p.plu, p.text.c_str());
  }
  g_productsEnsured = true;
}

bool CustomerReceiveOnAccount(int32_t customer) {
  if (customer == 0) {
    GlobalMsgBox().MessageOk(kReceivedTitle, "%s", "No customer entered");
    return false;
  }
  CCustomer1 c;
  if (!c.Equ(customer)) {
    GlobalMsgBox().MessageOk(kReceivedTitle, "Customer %d not found", customer);
    return false;
  }
  if (c.m_Rec.Temporary) {
    GlobalMsgBox().MessageOk(kReceivedTitle, "Customer %d is temporary\nAccount not available", customer);
    return false;
  }
  const DialogHooks& h = DialogHooksGet();
  // An unset hook counts as no open sale.
  if (h.tranIsOpen && h.tranIsOpen()) {
    GlobalMsgBox().MessageOk(kReceivedTitle, "%s", "Operation only permitted on new transaction");
    return false;
  }
  // The reservation is taken before the balance is read, and held stays in scope until the line
  // has been added.
  AccountReservation held = AccountReservation::Customer(customer);
  if (!held.Reserved) {
    GlobalMsgBox().MessageOk(kReceivedTitle, "%s", AccountReservationRefusal(held).c_str());
    return false;
  }
  ReceivedOnAccountProductsEnsure();
  const std::string name = c.GetDisplayName(0, 0);
  // AccountBillAndPayQuestion shows this title in its question, so it has to be set before
  // AccountPayChoose opens the statement.
  AccountTitleSet(name);
  const std::string balance = brenlo::printing::ScreenMoneyStr(CustomerBalance(customer));
  const int method = GlobalMsgBox().AskChoice(kReceivedTitle, "Cancel", "Full or\nby Bill", "by Amount",
                                              "%s\nBalance is %s\nPlease choose method:", name.c_str(), balance.c_str());
  int32_t amount = 0;
  if (method == 1) {
    if (!AccountPayChoose(kAccountCustomer, customer, &amount)) return false;
  } else if (method == 2) {
    if (!AmountReceivedEntry(&amount)) return false;
  } else {
    return false;
  }
  if (!h.createTran || !h.currentTran) {
    if (LogOnce("CustomerReceiveOnAccount")) LogPrintf("CustomerReceiveOnAccount: no sale can be made on this till");
    return false;
  }
  if (!h.createTran()) return false;
  // createTran reports only success; the new sale is picked up as the current one, which can still
  // be null.
  CTransaction* sale = h.currentTran();
  if (!sale) return false;
  sale->head.CustomerID = static_cast<uint32_t>(customer);
  sale->head.AccountTran = 4;   // received on a customer account
  const prod_def product = SpecialProduct(kReceivedOnAccountPlu);
  item5_def line{};
  // With a quantity of one, price and amount are the same figure.
  line.Quantity = 1.0f;
  line.QuantityOriginal = 1.0f;
  line.SplitByD = 1;
  line.SplitByN = 1;
  line.Price = amount;
  line.Amount = amount;
  line.PluID = kReceivedOnAccountPlu;
  line.dptno = product.Dept;
  CDept dept;
  // With no department configured, or one that is not found, the group stays 0 from the
  // initialisation of line.
  if (product.Dept && dept.Equ(product.Dept)) line.grpno = dept.m_Rec.GrpNo;
  line.ProdCat = product.ProdCat;
  line.ProdType = product.ProdType;
  line.VATBand = 255;   // outside VAT
  line.PluFlags |= kReceivedOnAccountMark;
  return sale->AddItem(line);
}

bool AmountReceivedEntry(int32_t* amount) {
  CNumPad::Saver saver;
  NumPad().Clear();
  PromptBox().Set(kReceivedTitle, nullptr, "Cancel", nullptr, "%s", "Enter amount received");
  // The pad is shared, so the switch is turned off again right after the run, before the cancel
  // test can return.
  NumPad().acceptButtons = true;
  NumPad().Run(8, 2);
  NumPad().acceptButtons = false;
  PromptBox().Close();
  if (NumPad().cancelled) return false;
  // The small addition keeps entries such as 0.29 and 1.15 from falling a penny short in binary.
  if (amount) *amount = static_cast<int32_t>((NumPad().number + 0.001) * 100);
  return true;
}
