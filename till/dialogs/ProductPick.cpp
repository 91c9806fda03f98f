/*
 * Runs a product list beside the text entry. ProductPick makes one CProductPick, publishes it
 * through g_CurrentPick and enters AlphaInput, whose entry callback reaches the object through
 * PickEntry. Typed text and paging become queries that leave the object on a row; Fill walks on
 * from there, writes the cells and keeps the PLUs in rows_. Paging and choosing work from rows_,
 * not from the cell texts. The two functions at the end expand tags in a text and do not touch the
 * list.
 */
#include "till/dialogs/ProductPick.h"

#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {
constexpr const char* kPickPanel = "PRODPICK";
constexpr const char* kRows = "PRODPICK.K";
constexpr const char* kTypes = "([ProdType]=0 OR [ProdType]=20 OR [ProdType]=43)";
CProductPick* g_CurrentPick = nullptr;

int PickEntry(int type, const char* text) { return g_CurrentPick ? g_CurrentPick->OnEntry(type, text) : 0; }
}  // namespace

CProductPick::CProductPick() {
  rowCount_ = TouchApi().KWTGetCells(kRows);
  // The count sizes rows_ below, where a negative number cast to size_t would ask for a huge
  // vector.
  if (rowCount_ < 0) rowCount_ = 0;
  rows_.assign(static_cast<size_t>(rowCount_), kEmptyRow);
  IniGetInt("KWNET", "PRODSELPLULEN", &pluLength_);
}

CProductPick::~CProductPick() {
  if (g_CurrentPick == this) g_CurrentPick = nullptr;
}

int CProductPick::First() {
  return OpenGet(Format("SELECT * FROM [%s] WHERE %s ORDER BY [Description], PLU", m_TableName.c_str(), kTypes).c_str());
}

// The typed text goes into the statement through the escaping routine, so a quote in it is a quote.
int CProductPick::FromDescription(const std::string& description) {
  return OpenGet(Format("SELECT * FROM [%s] WHERE %s AND [Description] >= %s ORDER BY [Description], PLU",
                        m_TableName.c_str(), kTypes, brenlo::sql::QuoteLiteral(description).c_str())
                     .c_str());
}

int CProductPick::FromText(const std::string& text) { return FromDescription(text); }

// Equ loads the product to learn its description, then the query starts the list at that
// description. Where several products share it, the lowest PLU of them is found, not necessarily
// the one asked for.
int CProductPick::FromPlu(uint64_t plu) {
  if (!Equ(plu)) return 0;
  return FromDescription(GetDescription());
}

int CProductPick::Before() {
  const std::string description = GetDescription();
  // The descending order makes the first row found the nearest smaller description.
  return OpenGet(Format("SELECT * FROM [%s] WHERE %s AND [Description] < %s ORDER BY [Description] DESC, PLU DESC",
                        m_TableName.c_str(), kTypes, brenlo::sql::QuoteLiteral(description).c_str())
                     .c_str());
}

std::string CProductPick::RowText() {
  const unsigned long long plu = m_Rec.PLU;
  const char* description = GetDescription().c_str();
  // The length is both width and precision, so a length of 6 prints PLU 123 as 000123; a negative
  // length prints it unpadded and 0 leaves it out.
  if (pluLength_ > 0) return Format("  %-*.*llu %s", pluLength_, pluLength_, plu, description);
  if (pluLength_ < 0) return Format("  %llu %s", plu, description);
  return Format("  %s", description);
}

void CProductPick::Fill(int found) {
  int i = 0;
  if (found) {
    for (; found && i < rowCount_; ++i) {
      rows_[static_cast<size_t>(i)] = m_Rec.PLU;
      // A PLU equal to the row before ends the list. The break skips the increment, so the loop
      // below blanks this row again.
      if (i > 0 && rows_[static_cast<size_t>(i)] == rows_[static_cast<size_t>(i - 1)]) break;
      TouchCellWrt(kRows, i, 0, RowText().c_str(), 0, 0, 0);
      found = MoveNext();
    }
  }
  for (; i < rowCount_; ++i) {
    rows_[static_cast<size_t>(i)] = kEmptyRow;
    TouchCellWrt(kRows, i, 0, "", 0, 0, 0);
  }
}

void CProductPick::EmptyRows() { Fill(0); }

// Types 0 and 3 empty the list, 2 refills it from the text and 1 is a touch. The result is -1 when
// a row was chosen, 1 for other touches handled here and 0 otherwise.
int CProductPick::OnEntry(int type, const char* text) {
  if (type == 0 || type == 3) {
    EmptyRows();
    return 0;
  }
  if (type == 2) {
    Fill(FromText(text ? text : ""));
    return 0;
  }
  if (type != 1) return 0;
  // Remembered so that the end releases only a reservation this call itself obtained.
  const bool took = SysReserveIfFree() != 0;
  int result = 0;
  const std::string panel = DialogTouchedPanel();
  const std::string cell = DialogTouchedCell();
  const int number = DialogTouchedNumber();
  if (panel == kPickPanel && cell == "SCROLL" && rowCount_ > 0) {
    if (number == 1) {
      const uint64_t last = rows_.back();
      // An empty last row means the page was not filled, so there is nothing further to page to.
      if (last != kEmptyRow) {
        // The page after the last row: find it in description order, then step past it.
        int found = FromPlu(last);
        while (found && m_Rec.PLU != last) found = MoveNext();
        if (found) found = MoveNext();
        Fill(found);
        DevBeep(100);
      }
    } else if (number == 0) {
      const uint64_t first = rows_.front();
      // After paging past the end the rows are empty and give no PLU to go back from, so the list
      // restarts at its first product.
      if (first == kEmptyRow) {
        Fill(First());
      } else if (!FromPlu(first)) {
        Fill(First());
      } else {
        // Before moves the object, so reached keeps the last PLU found. With ten rows and only
        // three earlier descriptions the fourth step fails and the page starts at the third one
        // reached.
        uint64_t reached = m_Rec.PLU;
        for (int i = 0; i < rowCount_ && Before(); ++i) reached = m_Rec.PLU;
        Fill(FromPlu(reached));
      }
      DevBeep(100);
    }
    result = 1;
  } else if (panel == kPickPanel && cell == "K") {
    if (number >= 0 && number < rowCount_ && rows_[static_cast<size_t>(number)] != kEmptyRow) {
      chosen_ = rows_[static_cast<size_t>(number)];
      DevBeep(100);
      result = -1;
    } else {
      result = 1;
    }
  }
  if (took) SysRelease();
  return result;
}

uint64_t ProductPick() {
  CProductPick pick;
  g_CurrentPick = &pick;
  ScreenTouch& t = TouchApi();
  KWTRect pickRect{}, input{};
  t.KWTGetRect(kPickPanel, &pickRect);
  t.KWTGetRect("ALPHAIN", &input);
  // Sets the panel's bottom edge on the entry line's top: a top of 400 and a panel 250 high give y
  // 150.
  TouchMoveToXY(kPickPanel, 205, input.top - (pickRect.bottom - pickRect.top), 0);
  TouchShowPanel(kPickPanel, 0);
  g_AlphaEntryCallback = PickEntry;
  char text[41] = "";
  AlphaInput(text, 40, 1, 0);
  TouchRemovePanel(kPickPanel, 1);
  InputSleepMs(200);
  // pick lives on this stack frame, so the callback must stop seeing it before the function
  // returns.
  g_CurrentPick = nullptr;
  return pick.Chosen();
}

std::string& ExpandProductName(std::string& out, const char* text, int upper) {
  out = ExpandTextTags(text ? text : "");
  if (upper) out = brenlo::text::ToUpper(out);
  return out;
}

std::string& ExpandProductNameInPlace(std::string& text, int upper) {
  // The copy keeps the source characters apart from the string being assigned.
  std::string copy = text;
  return ExpandProductName(text, copy.c_str(), upper);
}
