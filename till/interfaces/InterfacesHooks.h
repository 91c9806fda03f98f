// What the outside-system links need of the floors above them (the trading screens): filled by
// trading's Install(). An entry left empty gives what a till without trading does (noted per entry).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/interfaces/LoyaltyHost.h"   // CYQLoyalty::CLoyUser

class CTransaction;
struct customer_def;
struct payment3_def;
namespace brenlo::spooler {
struct SpoolJob;
}

namespace brenlo::interfaces {

struct InterfacesHooks {
  // The analysis of the lines the till makes itself (GetAnalysisDefault). Empty: analysis 0.
  int (*analysisDefault)() = nullptr;
  // Makes or refreshes the system products of the promotions (MakePromoProducts). Empty: not made.
  void (*promotionProducts)() = nullptr;

  // The hotel room charge of the payment screen.
  // The logged-on server's authorisation for an input event (CheckAuthorisation): non-zero granted.
  // Empty: refused.
  int (*checkAuthorisation)(int eventCode) = nullptr;
  // The payment method's guidance panel shown and removed. Empty: no guidance.
  void (*showPayGuide)(int method) = nullptr;
  void (*removePayGuide)() = nullptr;
  // A room voucher: the job it goes into (empty: this till's receipt printer), the bill of the sale for
  // the payment printed into it (empty: the voucher without the bill), and the job fed, cut and closed
  // (empty: closed as it is).
  brenlo::spooler::SpoolJob* (*voucherJob)() = nullptr;
  void (*printBillTo)(brenlo::spooler::SpoolJob* job, CTransaction& tran, const payment3_def& payment) = nullptr;
  void (*printFeedAndCut)(brenlo::spooler::SpoolJob* job) = nullptr;
  // The shop's header lines of the receipt, centred, into a job. Empty: none.
  void (*printHeaderTo)(brenlo::spooler::SpoolJob* job, CTransaction& tran) = nullptr;
  // A text typed on the on-screen keyboard into `text` (at most maxLength characters): 0 taken, else
  // left (AlphaInput). Empty: no text entry, the text stays as it is.
  int (*alphaInput)(char* text, int maxLength) = nullptr;

  // The reservation service: whether a sale is open at the screen (TranIsOpen) and the booking id of the
  // open sale. Empty: no sale open.
  bool (*tranIsOpen)() = nullptr;
  int32_t (*tranBookingId)() = nullptr;
  // The booking id of the table's open bill (the registry's LoadTableTran). Empty: none.
  int32_t (*tableBookingId)(int table) = nullptr;

  // The panels of a smart card's assignment to a loyalty member, filled by dialogs' Install: the entry
  // of the search values ("LOYUSERENTRY"; true for SEARCH, false for CANCEL) and the pick from the list
  // ("LOYUSERLIST"; the member picked, or none). Empty: the assignment is not offered (logged once).
  bool (*loyaltyMemberEntry)(CYQLoyalty::CLoyUser& values) = nullptr;
  bool (*loyaltyMemberSelect)(const std::vector<CYQLoyalty::CLoyUser>& members, CYQLoyalty::CLoyUser& picked) = nullptr;

  // The booking customers among the till's customer records: a record read (false when missing),
  // stored new or changed (0, else the database's error code and its text), and passed on to the other
  // tills as a change script of that name (false when not delivered). Empty: no customer is kept.
  bool (*customerGet)(int32_t id, customer_def* out) = nullptr;
  int (*customerStore)(const customer_def& record, bool isNew, std::string* text) = nullptr;
  bool (*customerDistribute)(int32_t id, const char* name) = nullptr;
};

InterfacesHooks& Hooks();

}  // namespace brenlo::interfaces
