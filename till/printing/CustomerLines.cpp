#include "till/printing/CustomerLines.h"

#include <string>

#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/interfaces/Reservation.h"
#include "till/printing/PrintTexts.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;

namespace brenlo::printing {

namespace {

// The switches of one form: the number's setting, the three address lines, the post code, the phones.
struct CustomerForm {
  const char* idSetting;
  const char* addr[3];
  const char* postcode;
  const char* tel;
};
constexpr CustomerForm kBillForm{"CUSTIDONBILL", {"BillAddr1", "BillAddr2", "BillAddr3"}, "BillPostcode", "BillTel"};
constexpr CustomerForm kReceiptForm{"CUSTIDONRECEIPT", {"RctAddr1", "RctAddr2", "RctAddr3"}, "RctPostcode", "RctTel"};

bool CustomersOn() { return CfgSysInt("CustomersEnable") != 0; }

// Names, addresses and telephones are the customer's own texts: printed as data, never as formats.
void PrintCustomer(SpoolJob* job, int32_t customer, const CustomerForm& form) {
  if (!CustomersOn() || customer == 0) return;
  SpoolAttr(job, "bold");
  if (SettingInt("CUSTINFOWIDE", 0)) SpoolAttr(job, "wide");
  CCustomer1 c;
  if (c.Equ(customer)) {
    const std::string number = SettingInt(form.idSetting, 1) ? brenlo::text::Format(" %d", customer) : std::string();
    const int room = 40 - static_cast<int>(number.size());
    SpoolPrintf(job, "%s%s\n", c.GetDisplayName(room > 0 ? room : 1, 0).c_str(), number.c_str());
    const customer_def& r = c.m_Rec;
    const std::string* lines[4] = {&r.Address1, &r.Address2, &r.Address3, &r.Postcode};
    const char* switches[4] = {form.addr[0], form.addr[1], form.addr[2], form.postcode};
    for (int i = 0; i < 4; ++i)
      if (CfgTillInt(switches[i]) && !lines[i]->empty()) SpoolPrintf(job, "%.40s\n", lines[i]->c_str());
    if (CfgTillInt(form.tel))
      for (const std::string* tel : {&r.Tel1, &r.Tel2, &r.Tel3}) {
        const std::string t(brenlo::text::TrimBlanks(*tel));
        if (!t.empty()) SpoolPrintf(job, "Tel: %.35s\n", t.c_str());
      }
  } else {
    SpoolPrintf(job, " ** unknown customer ** (%d)", customer);
  }
  SpoolAttr(job, "notbold");
}

// Steps 1 and 2 of both forms: true when they printed what the sale shows of its customer.
bool PrintTypedName(SpoolJob* job, const CTransaction& sale, bool bill) {
  if (CRD_Control::Active()) return true;   // the reservation link names no booking for the sale
  const trnhead_def& h = sale.head;
  if (SettingInt("CUSTNAMES", 0) != 1 && !(CustomersOn() && h.CustomerID == 0)) return false;
  const std::string name = FixedGet(h.CustName);
  if (name.empty()) return true;
  if (bill) {
    SpoolAttr(job, "bold");
    if (SettingInt("CUSTINFOWIDE", 0)) SpoolAttr(job, "wide");
  }
  SpoolPrintf(job, "  %s\n", name.c_str());
  if (bill) SpoolAttr(job, "notbold");
  return true;
}

}  // namespace

bool BillShowsCustomer() { return SettingInt("BILL_NOCUSTOMER", 0) == 0; }
bool ReceiptShowsCustomer() { return SettingInt("RCT_NOCUSTOMER", 0) == 0; }

void PrintBillCustomer(SpoolJob* job, int32_t customer) { PrintCustomer(job, customer, kBillForm); }
void PrintReceiptCustomer(SpoolJob* job, int32_t customer) { PrintCustomer(job, customer, kReceiptForm); }

void PrintCustomerLinesBill(SpoolJob* job, const CTransaction& sale) {
  if (PrintTypedName(job, sale, true)) return;
  if (CustomersOn() && sale.head.CustomerID) PrintBillCustomer(job, static_cast<int32_t>(sale.head.CustomerID));
}

void PrintCustomerLines(SpoolJob* job, const CTransaction& sale) {
  if (PrintTypedName(job, sale, false)) return;
  if (sale.head.ModeFlags & trnflags::kTillWideFlag) ReceiptSectionNotAvailable("pre-order number line");
  if (CustomersOn() && sale.head.CustomerID) PrintReceiptCustomer(job, static_cast<int32_t>(sale.head.CustomerID));
}

}  // namespace brenlo::printing
