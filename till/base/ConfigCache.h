// Process-wide copies of configuration records that older code reads as plain memory, single cached
// records, and product and preset-server texts.
#pragma once
#include <cstdint>
#include <string>

#include "db/records/CatalogueDefs.h"
#include "db/records/SalesRuleDefs.h"

class CProduct;

struct ForexEntry {
  char Description[13];
  char Symbol[4];
  int16_t DP;
  double toPound;
};

struct PluModEntry {
  char Name[22];
  double Mult;
};

// Promotion n as the till's promotion class reads it: the Promos row and the columns read by name.
struct PromoEntry {
  int present;               // 0: promotion n has no row
  promdet_def rec;
  int TimeplanMode;
  int UseGate;
  int AllowMyPromoOnPromo;   // the promotion may take lines that carry a promotion of their own
  int AllowPromoOnMyPromo;   // a line carrying this promotion may be taken by another promotion
};

extern ForexEntry ForexTable[10];     // currencies 0 to 9
extern PluModEntry PluModTable[10];   // modifiers 1 to 9 (entry 0 unused)
extern PromoEntry PromoTable[100];    // promotions 1 to 99 (entry 0 unused)
extern int g_PaymethReload;           // set when a change script touched "paymeths"
extern const char* const FullProductName;   // the name of modifier -1

int ExchLoadAll();     // always 1
int PluModLoadAll();   // always 0
// Empties the promotion table and fills it from the Promos rows numbered 1 to 99; always 0.
int PromoLoadAll();
// The table's entry of promotion n; null for a number outside 1 to 99 or without a row.
const PromoEntry* PromoTableEntry(int n);

// The payment-method slot holding method n ("Pay? %d" as its name while the method is missing).
paymeth_def* PaymethGet(int n);
// The preset slot holding (screen, preset); screen 0 is this till's keyboard.
preset2_def* PresetGet(int screen, int preset);
// Empties both slots: the next look-up reads its row (another configuration database).
void ConfigSlotsForget();

std::string& ProductDescription(std::string& out, uint64_t plu);        // "???" when missing
std::string& ProductShortDescription(std::string& out, uint64_t plu);
// Stores the first 40 characters of text as the product's description; the result of the statement.
int ProductSetDescription(uint64_t plu, const char* text);
// The product loaded in `product` already holds `want` (its record, the short description aside) and
// the first 40 characters of text as its description: a save of them would change nothing.
bool ProductHolds(CProduct& product, const prod_def& want, const std::string& text);

int PresetSrvrGet(int preset, int till);              // till 0: this till; 0 when missing
int PresetSrvrSet(int preset, int server, int till);
