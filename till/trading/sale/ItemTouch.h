// Item-list touch modes and the line commands they lead to. A function key switches one mode on (at
// most one at a time); a touched item line then sells its product again, shows its product
// information, changes its quantity by a step, shows when it was made, or shifts its analysis. Without
// a mode a touched line opens the key list it came from (ItemReplaceSelect).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTransaction;
struct InputEvent;

struct ItemTouchModes {
  bool sellAgain = false;
  bool qtyChange = false;
  int qtyStep = -1;        // the quantity-change step, +1 or -1
  int qtyLine = 0;         // the line changed first in this mode (from 1), 0 none yet
  bool itemTime = false;
  bool analysisShift = false;
  int shiftPending = 0;    // the analysis (category + 1) typed as "N." and waiting
};
ItemTouchModes& ItemTouch();
// Every mode off (product information too, unless kept); the item list selects lines again.
void ItemTouchModesOff(bool keepProductInfo = false);
// A line-touch mode is on (product information is counted apart, by its own value).
bool ItemTouchModeOn();
// The prompt of the mode that is on, null when none.
const char* ItemTouchPrompt();

// The mode keys (each switches the other modes off; the item list selects no line while one is on).
bool SellAgainModeToggle();
bool QtyChangeModeToggle(const std::string& entry);
bool ProductInfoModeToggle();
// Item time: "1" shows the first line's time, anything else toggles the mode.
void ItemTimeCommand(const std::string& entry);
// A touched item line (class 22, third value the line from 1) in a mode; productInfo is the
// product-information mode the touch came in (it ends with the touch).
void ItemTouchLine(const InputEvent& event, int productInfo);

void SellAgainByLine(int index);
void ProductInfoByLine(int index);
// A product key or scanned product in product-information mode 2: that product's pages.
void ProductInfoEvent(const InputEvent& event);
// The product's information pages: kind (1 page, 2 text, 3 picture) and path, one per kind, in the
// order looked for.
std::vector<std::pair<int, std::string>> ProductInfoPages(uint64_t plu);
void ProductInfoShow(uint64_t plu);

// "Item created at ..." of a line (from 1) of the open transaction.
void ItemTimeShow(int line);
// Item-time mode: the time of the line a touch of the item list chose (class 22, third value the line
// from 1); any other event shows nothing.
void ItemTimeShowSelected(const InputEvent& touch);
// The age text of an item: days, hours, minutes and seconds from the first that is not 0.
std::string ItemAgeText(uint32_t seconds);

// The Analysis Shift key with the entry text; 0 refused, nothing shifted or the star first, else 1.
int AnalysisShiftCommand(const std::string& entry);
// A pending shift ("N.") stays over the sales: the current shift, which a sale uses up, takes it again.
void AnalysisShiftPendingApply();
// 1 for an analysis below 100, else "Invalid analysis! (%d)" and 0.
int AnalysisCheck(int analysis);
// Before every line is shifted to analysis `category`: it must name a "category" of the system values
// ("Invalid analysis value %d"), the operator confirms, and, with only printed lines to shift, says
// to go on. True to shift.
bool AnalysisShiftAll(int category);
// Shifts a line (from 1) to the current shift analysis; false when refused.
bool AnalysisShiftLine(int line);
// Marks the key-list cell of the key just touched (with on) and unmarks the one marked before.
void ModeKeyMark(bool on);
// The mode value (the analysis); 0 ends analysis-shift mode.
void ModeKeySet(int value);

// Quantity change of line `index` by `step` (-5..5); false when refused (shown).
bool LineQuantityChange(int index, int step);
// The plus and minus keys on the last line; false when refused.
bool LastItemQuantityStep(int step);
bool LastItemQuantityKey(int step);
