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

// The PLUs of the special products and the base of the promotion lines' PLUs.
inline constexpr uint64_t kBRGratuityPlu = 100000000010100ull;
inline constexpr uint64_t kBRAddFundsPlu = 100000000010200ull;
inline constexpr uint64_t kBRGiftCardPlu = 100000000000200ull;
inline constexpr uint64_t kBRPromoPluBase = 100000000000900ull;
inline constexpr const char* kBRTitle = "PexonPOS Loyalty (Bluerunner)";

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
  std::string BuildCnfTxn(CTransaction& tran, const std::string& wsid) const;
  int RspCnfTxn(const char* text, int length);
  // Confirms the sale with the server: 0 when the server refused or its reply was unreadable, or when
  // a sale with a gift-card payment could not be confirmed; 1 otherwise (a loyalty-only confirmation that
  // could not be delivered waits in the "BLUER" printer's queue).
  int UIDoCnfTxn(CTransaction& tran);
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
  // Whether the trading screen runs the card's calls (the enquiry at subtotal, the bonuses): not yet.
  static bool Enabled();
  // The bonuses of the card presented last built into the sale again: items made free (split when the
  // bonus covers fewer units), promotion lines 97 and 98; 0 when no card is loaded.
  static int ApplyBonuses(CTransaction& tran);
  // The same with this object's card.
  int Apply(CTransaction& tran);
  int BonusFor(const item5_def& item) const;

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

// Run before a paid sale is closed: 1 when it may be closed; 0 when not (its card-held payments are
// then removed).
int BRFinalise(CTransaction& tran);
// This till's work-station id: "BR_WSID" (default "POS"), a dot and the till number.
std::string BRWorkstationId();
// Start of the till: the card operations' products and promotions, then their settings ("BR_TIMEOUT",
// "BR_WSID").
void BRSetup();
// The products "Gratuity" and "Add funds" written anew; on a card-server site (LoyType 3) also the
// "GiftCard" product and the promotions 99, 98 and 97 made when missing, then the promotion products.
void BRSetupRecords();
// Money in hundredths read exactly from a decimal text: digits past the second decimal dropped.
int32_t BRMoney(const char* text);
// A card is attached to the sale, or a payment of type 12 (gift card) is in it.
int BRIsCardTransaction(CTransaction& tran);
// Some item of the sale is the "Add funds" product.
int BRHasAddFunds(const CTransaction& tran);
// A card is attached to the sale (bit 1 of the member block's card flags).
bool BRCardAttached(const CTransaction& tran);
// The card block stored in a member block, and back.
CBR_Card BRCardOf(const memberblk_def& block);
void BRSetCard(memberblk_def& block, const CBR_Card& card);
