// The receipt renderer of a transaction: receipts, bills, void receipts and the receipt copies kept with
// the history, written into print jobs as text and attribute lines. One renderer is made for each
// printout and used once; it owns no printer: every operation writes into the job it is given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/records/SettingsRecords.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

class CTransaction::CReceipt {
 public:
  using SpoolJob = brenlo::spooler::SpoolJob;

  explicit CReceipt(CTransaction& tran);
  virtual ~CReceipt();
  CReceipt(const CReceipt&) = delete;
  CReceipt& operator=(const CReceipt&) = delete;

  // The receipt of a closed sale as a job on this till's receipt printer; marks the transaction
  // receipted. 1 printed, 0 when nothing was (no receipt printer, or the job was not handed over).
  virtual int Print();
  // The server line, then the table and customer lines: the head of a receipt under the shop's lines.
  virtual void PrintHeader(SpoolJob* job);
  // The server block alone ("SERVER %d : %s", or the training line); other receipt kinds replace it.
  virtual void PrintServerBlock(SpoolJob* job);

  // The receipt body into a caller's job at a width; fullHead: with the shop's header lines.
  int PrintReceiptTo(SpoolJob* job, int width, bool fullHead);
  // The void receipt: head lines, server block, the voided items, feed and cut.
  int PrintVoidReceipt();
  // The customer bill into a caller's job (bit 0 of options: a one-line bill header).
  int PrintBillTo(SpoolJob* job, int options);
  // Renders the receipt into a text file at a system path (attribute lines left out). Only a cashed-off
  // or wastage transaction is rendered; 1 rendered, 0 when it is neither, when the configuration row of
  // its owning till cannot be read, or when the file cannot be written.
  virtual int PrintToPath(const std::string& path);

  // The reference of this till's receipt printer ("00RECEIPT"); "" without a configuration row.
  static std::string ReceiptPrinter();

  // The printed lines: item index and total group (1 to 3), ended by an item index of -1.
  struct LineEntry {
    int item;
    int16_t group;
  };
  // Builds `lines`: by category (each print category in use, in order) or in item order; offer lines
  // only withDeals. Items that are void, hidden, promotion lines or of a category not printed are left out.
  int SortLines(bool byCategory, bool withDeals);
  std::vector<LineEntry> lines;
  // The note "Split by %d/%d" after the last line of an n-way split share: for the entry at `position`
  // of `lines` (sameCategory: a next line of another category ends the share too); 1 with the note.
  int SplitText(int position, std::string& text, bool sameCategory) const;
  // The same for an item and the next item in stored order.
  int SplitTextForItem(int index, std::string& text) const;
  // The note as a line of its own indented by four blanks; 1 when written.
  int PrintSplitLine(int position, SpoolJob* job, bool sameCategory);
  // The VAT analysis of a hotel bill from the per-till template "HTLVAT" ("$a" band letter, "$r" rate,
  // "$t" gross, "$v" VAT of the band, "$V" total VAT in a closing line): one line per band with a gross
  // amount, after one empty line. The template's fields are replaced as text. The number of lines
  // written; 0 without a template.
  int PrintHotelVat(SpoolJob* job, const int32_t gross[6]);
  // The lines of PrintHotelVat for a template (the test of the template's rules).
  std::vector<std::string> HotelVatLines(const std::string& templ, const int32_t gross[6]) const;

  // Pieces the bodies are made of.
  void PrintShopHeader(SpoolJob* job, int mode);
  void PrintHeadLines(SpoolJob* job);
  void PrintItemLines(SpoolJob* job);
  void PrintItemSummary(SpoolJob* job);
  int PrintDescription(SpoolJob* job, const std::string& text, int column, bool isRef);
  int PrintGroupTotals(SpoolJob* job);
  // A product's barcode (options bit 0 on; bit 1 the code of its Barcodes row, else the PLU; bit 2 as
  // printed bars, else as text); 1 when something was written.
  int PrintBarcode(SpoolJob* job, uint64_t plu, int options);
  void Breakdown();
  void PromoLinesText(std::string& out, const int32_t* values, const int* counts, const int* rates) const;
  void PrintPromoSavings(SpoolJob* job, int mode);
  // The promotion lines of the four promotion tables of the breakdown.
  void PrintPromotionLines(SpoolJob* job);
  void PrintTenderAnalysis(SpoolJob* job);
  void PrintVoidedItems(SpoolJob* job);
  // The loyalty section of a sale whose member's card was accepted (not the card server's, whose card
  // lines print on their own): the points of the sale and the card number line, with "LoyType" 4 then
  // the entrance and exit times, then the member's details (LoyaltyReceipt.h); a receipt without the
  // section prints the times alone with "SL_RECEIPT_EX_ALWAYS". 1 when a section was printed.
  int PrintLoyalty(SpoolJob* job);
  void PrintVatAndFooter(SpoolJob* job, int width);
  static void PrintFeedAndCut(SpoolJob* job);
  // Admission tickets of kind 1 to 3 after the receipt; 1 when a ticket was printed.
  int PrintTickets(SpoolJob* job, int kind);
  void PrintTicketHeader(SpoolJob* job, bool copy, int kind);

  // The bill text of a card terminal that prints it itself, into eftText: the VF dialect marks emphasis
  // with a prefix, the ING dialect wraps each line in an element with its length and emphasis.
  void VfLine(const std::string& text);
  void VfBlankLine() { eftText += "\n"; }
  void IngLine(const std::string& text);
  void IngObject(const char* name);
  void VfHeader(int mode);
  void IngHeader(int mode);
  // The whole card-terminal bill: ing selects the ING dialect.
  void BuildEftBill(bool ing);
  int markup = 0;   // bit 0 wide, bit 1 tall
  int CountItems() const;
  std::string TableNumberText() const;     // "%-6s" of the table (".split" when not 0)
  std::string TableNumberString() const;   // the same without the padding

  // The text of an item line: the product's description, the promotion's for a promotion line, the
  // free text where it replaces the description.
  std::string ItemName(const item5_def& item) const;

  int tillFound = 0;
  CCfgTill tillCfg;
  int width = 40;
  int hdrAtBottom = 0;
  int unitPriceMode = 0;
  int multiLineDesc = 0;
  int32_t groupTotal[3] = {};
  std::string afterVatText;
  std::string eftText;

  // The breakdown (promotion numbers 1 to 99; element 0 of each value table holds its sum).
  int32_t promoDiscSub1[100] = {}, promoDiscSub2[100] = {}, promoDiscDiff2[100] = {}, itemDisc[100] = {},
          promoItems[100] = {};
  int promoRate[100] = {}, promoRateState[100] = {};
  int cntDiscSub1[100] = {}, cntDiscSub2[100] = {}, cntDiscDiff2[100] = {}, cntItemDisc[100] = {},
      cntPromoItems[100] = {};
  int nDiscSub1 = 0, nDiscSub2 = 0, nDiscDiff2 = 0, nItemDisc = 0, nPromoItems = 0, nMixMatch = 0;
  int32_t vatByCode[6] = {};
  int32_t itemsTotal = 0, plainTotal = 0, receiptTotal = 0, mixMatchTotal = 0;
  double depositVat = 0, vatCredit = 0;

 protected:
  CTransaction& tran_;
  CTransaction* trn;   // the transaction being printed (not owned)
};
