// The card operations of the loyalty and gift-card server: the card enquiry (ENQCRD) when a card is
// presented, its reply kept in a CBR_Control and copied into the sale's member block. The requests are
// XML texts sent through the link (BRLink.h); the replies are read with pugixml.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/interfaces/cardserver/BRCard.h"
#include "till/interfaces/cardserver/BRLink.h"

class CTransaction;
struct item5_def;
struct memberblk_def;
struct payment3_def;

// The PLUs of the special products and the base of the promotion lines' PLUs.
inline constexpr uint64_t kBRGratuityPlu = 100000000010100ull;
inline constexpr uint64_t kBRAddFundsPlu = 100000000010200ull;
inline constexpr uint64_t kBRGiftCardPlu = 100000000000200ull;
inline constexpr uint64_t kBRPromoPluBase = 100000000000900ull;
inline constexpr const char* kBRTitle = "PexonPOS Loyalty (Bluerunner)";

// A mode of the card screen: the texts of its four button zones, which are enabled and what a touch on
// each gives (zone 2 is "more...", the holder's address, and ends nothing).
struct CBR_CardMode {
  const char* texts[4] = {"", "", "", ""};
  bool enabled[4] = {};
  int values[4] = {};
};
// Modes 1 to 6; `topUpAllowed` enables "Add\nfunds" in modes 1 and 2. Any other mode has no zone.
CBR_CardMode CBR_CardModeOf(int mode, bool topUpAllowed);

class CBR_Control {
 public:
  enum : uint16_t { kLoaded = 1u << 0, kGiftTendered = 1u << 1 };

  CBR_Control();
  // A copy made from a sale's member block: its card block, flags clear, no bonuses or messages.
  explicit CBR_Control(const memberblk_def& block);
  // The card presented last on this till.
  static CBR_Control& Current();

  // The enquiry's request: the card number, this work station, the history count and, when the sale
  // is open and has items, its selected items as pending items.
  std::string BuildEnqcrd(const std::string& cardNumber, const std::string& wsid, int history,
                          const CTransaction* tran) const;
  // Reads an enquiry reply into this object (card block, bonuses, message lines); 1, or 0 with the card
  // block's error code set.
  int RspEnqcrd(const char* text, int length);
  // Asks the server about a card: 1 when it was accepted and copied into `block` and this object.
  int UIDoEnqcrd(const std::string& cardNumber, memberblk_def& block, const CTransaction* tran);
  // The confirmation of a paid sale (CNFTXN): its totals, card-held payments and selected items.
  // `pending`: a payment about to be added, counted with the sale's own (null: none).
  std::string BuildCnfTxn(CTransaction& tran, const std::string& wsid, const payment3_def* pending = nullptr) const;
  int RspCnfTxn(const char* text, int length);
  // Confirms the sale with the server: 0 when the server refused or its reply was unreadable, or when
  // a sale with a gift-card payment could not be confirmed; 1 otherwise (a loyalty-only confirmation that
  // could not be delivered waits in the "BLUER" printer's queue).
  int UIDoCnfTxn(CTransaction& tran, const payment3_def* pending = nullptr);
  // The top-up (STRPMT) of a sale that adds funds to the card.
  std::string BuildStrPmt(CTransaction& tran, const std::string& wsid) const;
  int RspStrPmt(const char* text, int length);
  // 0 on failure and without a top-up item; 1 on success and when no card is attached.
  int UIDoStrPmt(CTransaction& tran);
  // Spreads the card block's message and balance into the member part of `block`; 0 when no card is
  // attached.
  static int SplitMessage(memberblk_def& block);

  // The 1-based bonus of the card presented last that the item matches (0 none, or no card loaded, or
  // "LoyType" not 3).
  static int FindItemBonus(CTransaction& tran, const item5_def& item);
  // Whether the trading screen runs the card's calls (the enquiry at subtotal, the bonuses): on a
  // card-server site ("LoyType" 3).
  static bool Enabled();
  // The bonuses of the card presented last built into the sale again: items made free (split when the
  // bonus covers fewer units), promotion lines 97 and 98; 0 when no card is loaded.
  static int ApplyBonuses(CTransaction& tran);
  // The same with this object's card.
  int Apply(CTransaction& tran);
  int BonusFor(const item5_def& item) const;
  // The card's discount percentage as promotion 99 at the subtotal, and its promotion codes: each first
  // takes out the lines it made before; 0 when no card is loaded.
  static int DiscountPercentDo(CTransaction& tran);
  static int DiscountPromoDo(CTransaction& tran);
  int DiscountPercent(CTransaction& tran);
  int DiscountPromo(CTransaction& tran);

  // The card screen "BRCUST" in a mode of CBR_CardModeOf: the value of the zone touched, 0 when no card
  // is loaded. The holder's address "BRCUSTMORE" until "Close": 1.
  int UIShowCard(int mode);
  int UIShowMore();
  // "Add funds" for a new sale: the amount typed, a new sale holding the top-up, then the subtotal; 1
  // when the top-up item was added.
  int UIAddFunds();
  // The top-up item of `amount` hundredths into an open sale: 0 with error 312 when it is not open.
  int AddFundsItem(CTransaction& tran, int32_t amount);
  // The gift card's value taken into the sale: its prepayment and a memo line; 1 when taken.
  int UseGiftCard(CTransaction& tran);
  // No gift-card or card payment and no gift-card prepayment of the sale holds this card's number.
  int IsCardUnused(const CTransaction& tran) const;
  // A gift-card tender checked against the card's balance and completed (its card number, a tender of 0
  // made the smaller of the amount due and the balance): 1 when it may go ahead, 0 after a message.
  int CheckGiftTender(payment3_def& payment) const;
  // The choice of a full or a part payment on the card shown in mode 3: 1 with `amount` (0 for a full
  // payment), 0 when cancelled or refused. `amount` comes in as the pad's preset.
  int UIGiftPay(int32_t& amount, const CTransaction& tran);
  bool TopUpAllowed(bool transactionOpen) const;
  // Message line `line` (from 0) in ".TXTMSG", with the arrows to the lines before and after it.
  void ShowMessageLine(size_t line) const;

  CBR_Card card{};
  std::string wsid;

  uint16_t flags = 0;
  std::vector<CBR_bonus> bonuses;
  std::vector<std::string> messageLines;

 private:
  bool Accepted(const char* name) const;
  static BRExchange Exchange(const char* name, const std::string& request);
  // A reply to STRPMT or CNFTXN read into the card block (the confirmation's fields or the top-up's).
  int ReadReply(const char* name, const char* type, const char* text, int length, bool confirmation);
};

// The number of the first payment method of payment type 12 (gift card), 0 when there is none (then
// "No GiftCard payment method found!" is shown).
int BRGiftPayMeth();
// The card lines of a receipt: the card number and the lines "BR_RECEIPTSEL" (or "BR_RECEIPTSELGIFT"
// for a gift card) selects, appended to `out`; 0 when no card is attached to the sale.
int BRPrintCardSection(const CTransaction& tran, std::string& out, int width);
// The card number of the smart card on the reader: its identifier's first four bytes as "%08X"; 0 when
// no card is on the reader.
int BRSmartCardNumber(std::string& out);

// Run before a paid sale is closed, with the payment that closes it (not yet in the sale; null when
// it is): 1 when it may be closed; 0 when not (its card-held payments are then removed).
int BRFinalise(CTransaction& tran, const payment3_def* pending = nullptr);
// This till's work-station id: "BR_WSID" (default "POS"), a dot and the till number.
std::string BRWorkstationId();
// Start of the till: the card operations' products and promotions, then their settings ("BR_TIMEOUT",
// "BR_WSID").
void BRSetup();
// The products "Gratuity" and "Add funds" written anew; on a card-server site (LoyType 3) also the
// "GiftCard" product and the promotions 99, 98 and 97 made when missing, then the promotion products.
void BRSetupRecords();
// The largest amount a card-server reply may carry, in hundredths (999,999.99).
inline constexpr int64_t kBRMoneyLimit = 99999999;
// Money in hundredths read exactly from a decimal text: digits past the second decimal dropped; false
// (out untouched) for a text that is not an amount or is past kBRMoneyLimit. A reply with such an
// amount is refused (error 204 for an enquiry, 304 for the others).
bool BRMoney(const char* text, int32_t& out);
// A card is attached to the sale, or a payment of type 12 (gift card) is in it.
int BRIsCardTransaction(CTransaction& tran);
// Some item of the sale is the "Add funds" product.
int BRHasAddFunds(const CTransaction& tran);
// A card is attached to the sale (bit 1 of the member block's card flags).
bool BRCardAttached(const CTransaction& tran);
// The card block stored in a member block, and back.
CBR_Card BRCardOf(const memberblk_def& block);
void BRSetCard(memberblk_def& block, const CBR_Card& card);
