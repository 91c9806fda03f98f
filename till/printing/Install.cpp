#include "till/printing/Install.h"

#include "till/accounts/AccountsHooks.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/spooler/SpoolWriter.h"
#include "till/printing/KitchenPrinters.h"
#include "till/printing/Order.h"
#include "till/printing/Receipt.h"
#include "till/printing/SlipBill.h"
#include "till/printing/SlipFormat.h"
#include "till/printing/bodies/Bodies.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::printing {

void Install() {
  transaction::TransactionHooks& h = transaction::TranHooks();
  h.printReceipt = [](CTransaction& tran) { return PrintReceipt(tran); };
  h.printToPath = [](CTransaction& tran, const std::string& path) {
    return CTransaction::CReceipt(tran).PrintToPath(path);
  };
  h.printTickets = [](CTransaction& tran, int mode) {
    CTransaction::CReceipt receipt(tran);
    spooler::SpoolJob* job = spooler::spoolw_open(CTransaction::CReceipt::ReceiptPrinter().c_str());
    if (!job) return 0;
    if (!receipt.PrintTickets(job, mode)) {
      spooler::spoolw_cancel(job);
      return 0;
    }
    return spooler::spoolw_close(job, 1) == 0 ? 1 : 0;
  };
  // "TICKETSPRINTALWAYS": a paid sale's tickets print when it ends, with or without its receipt.
  h.ticketsAtFinalisation = [] { return TicketsPrintAlways() ? 1 : 0; };
  h.sendOrders = [](CTransaction& tran) { return CTransaction::COrder(tran).SendOrders() ? 1 : 0; };
  h.kitchenTableRoute = [](CTransaction& tran, int newTable) { return KitchenTableRoute(tran, newTable); };
  accounts::AccountsHooks& a = accounts::AccountsHooksGet();
  a.printBillHeader = &PrintBillHeader;
  a.printBillFooter = &PrintBillFooter;
  a.printSaleLines = [](spooler::SpoolJob* job, CTransaction& sale) {
    CTransaction::CReceipt receipt(sale);
    receipt.SortLines(false, false);
    receipt.PrintItemLines(job);
  };
  a.printBillTo = [](spooler::SpoolJob* job, CTransaction& sale) { CTransaction::CReceipt(sale).PrintBillTo(job, 0); };
  interfaces::InterfacesHooks& hotel = interfaces::Hooks();
  hotel.printBillTo = [](spooler::SpoolJob* job, CTransaction& sale, const payment3_def&) {
    CTransaction::CReceipt(sale).PrintBillTo(job, 0);
  };
  hotel.printHeaderTo = [](spooler::SpoolJob* job, CTransaction& sale) { ReceiptHeaderLines(sale, false, job); };
  hotel.printFeedAndCut = [](spooler::SpoolJob* job) {
    CTransaction::CReceipt::PrintFeedAndCut(job);
    spooler::spoolw_close(job, 1);
  };
}

}  // namespace brenlo::printing
