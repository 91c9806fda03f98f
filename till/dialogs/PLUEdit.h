// PLU learn and PLU edit: one touch dialog on "PLULEARN" over the dialog base, in which an unknown PLU
// becomes a product (learn) or an existing product's description, department, VAT band and prices are
// changed (edit). A save writes the product at once and announces it to every till by a change script.
#pragma once
#include <cstdint>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/dialogs/KWDlg.h"

constexpr uint64_t kPLUMax = 99999999999999ull;

// The state of the dialog that the trading screen reads.
struct PLUEditState {
  int mode = 0;                  // 1 learn, 2 edit
  uint64_t plu = 0;
  int learningMode = 0, editMode = 0;   // PLULearningMode, PLUEditMode of this till
  int deptChangeAllowed = 0;
  int priceBand = 0;             // 0 all bands, 1 to 10
  int saved = 0;
  int suppressNotFound = 0;      // the caller shows no "not found" after a cancelled learn
  int editModeOn = 0;            // the trading screen's PLU edit mode
  uint64_t specimenPlu = 0;
};
PLUEditState& PLUEdit();

class CPLUEdit : public CKWDlg {
 public:
  CPLUEdit();
  ~CPLUEdit() override;

  // The PLU is product.m_Rec.PLU: 1 when the product exists after the dialog (then loaded into product).
  static int Run(CProduct& product);

  int Save();
  // The product's line for the back office, with "PLUEditExport": by FTP through "WORK\ExpoFix",
  // else into "ExpoFixPath\INTRADING" on the master (locally there, by the network elsewhere). 1 only
  // when the file reached its place (a queued upload counts as the transfer library answers).
  static int ExpoCSV(uint64_t plu);
  int DeptShow(int dept);
  int DeptStep(int* dept, int direction);
  int HasChanges();

  int OnInput(const InputEvent* e) override;
  int OnCellTouched(const std::string& cell, int number, int* item) override;
  void OnEnterItem(int item, int value) override;
  void OnLeaveItem(int item, int value) override;
  KWDlgItem* Items() override { return items_; }
  int InitialItem() override;

  // The product as loaded and as saved (record, long description, ten prices).
  struct ProductCopy {
    prod_def rec{};
    std::string description;
    int32_t prices[10] = {};
  };
  void Take(CProduct& product);
  ProductCopy loaded, current;
  int32_t prices[10] = {};

 private:
  KWDlgItem items_[5];
  std::string values_[4];
};

// Appends the product's script and hands it to the data master's "UPDSQL\NOW"; nonzero when copied.
int PLULearnScript(CProduct& product);
int PLUEditModeToggle();
void PLUEditBandShow();
void PLUEditPrompt(const char* format, ...) __attribute__((format(printf, 1, 2)));
