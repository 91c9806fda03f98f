// The data conversions of the configuration database's upgrade: each reads and saves one row at a time
// on the calling thread's connection, and writes no change script.
#include "db/setup/Conversions.h"

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

// A table walked column by column; the conversions set the columns they change and nothing else.
class CSetupRows : public CKWTable {
 public:
  explicit CSetupRows(const char* table) { m_TableName = table; }
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};

int ReadInt(CSetupRows& rows, const char* column, int fallback) {
  int value = fallback;
  return rows.GetField(column, value) ? value : fallback;
}

void ConvertReceiptLayout() {
  CSetupRows tills("CfgTills");
  if (!tills.OpenRS("SELECT * FROM [CfgTills]")) return;
  for (; !tills.EndOfFile(); tills.MoveNext()) {
    const int itemised = ReadInt(tills, "ItmRct", 1);
    const int consol = ReadInt(tills, "ConsolPrt", 0);
    if (itemised != 0) {
      tills.SetField("ReceiptType", 5);
      tills.SetField("ReceiptConsolidation", (consol & 1) ? 2 : 0);
    } else {
      tills.SetField("ReceiptType", 1);
      tills.SetField("ReceiptConsolidation", 2);
    }
    tills.SetField("BillType", 3);
    tills.SetField("BillConsolidation", consol & 2);
    tills.Update(0);
  }
}

// The default -1 of CustOnKP marks a till row not yet converted.
void ConvertCustOnKP() {
  CSetupRows tills("CfgTills");
  if (!tills.OpenRS("SELECT * FROM [CfgTills] WHERE [CustOnKP]=-1")) return;
  for (; !tills.EndOfFile(); tills.MoveNext()) {
    tills.SetField("CustOnKP", ReadInt(tills, "CustNameOnKP", 0) != 0 ? 1 : 0);
    tills.Update(0);
  }
}

// Bit 0x40000 marks a converted row, so each row is converted once.
void ConvertSysFlags() {
  CSetupRows sys("CfgSys");
  if (!sys.OpenRS("SELECT * FROM [CfgSys]")) return;
  for (; !sys.EndOfFile(); sys.MoveNext()) {
    int flags = 0;
    if (!sys.GetField("SysFlags", flags) || (flags & 0x40000)) continue;
    flags |= 0x40000;
    if (flags & 0x1000) flags |= 0x20000;
    sys.SetField("SysFlags", flags);
    sys.Update(0);
  }
}

void ConvertPromoAnalysis() {
  CSetupRows promos("Promos");
  if (!promos.OpenRS("SELECT * FROM [Promos] WHERE [AnalysisNew]=0")) return;
  for (; !promos.EndOfFile(); promos.MoveNext()) {
    promos.SetField("AnalysisCats", AnalysisCatsFromFlags(ReadInt(promos, "CatFlags", 0)));
    promos.SetField("AnalysisNew", 1);
    promos.Update(0);
  }
}

void ConvertLoyaltySchemes() {
  int trip = 0;
  {
    CSetupRows promo("Promos");
    if (!promo.OpenGet("SELECT * FROM [Promos] WHERE [PromNo]=9") || !promo.GetFieldAmt("Trip", trip))
      trip = 0;
  }
  CSetupRows schemes("Loyalty5");
  if (!schemes.OpenTable()) return;
  CSetupRows old("Loyalty");
  if (!old.OpenRS("SELECT * FROM [Loyalty]")) return;
  for (; !old.EndOfFile(); old.MoveNext()) {
    int till = 0;
    if (!schemes.AddNew() || !old.GetField("TillNo", till) || !schemes.SetField("SchemeNo", till)) {
      schemes.CancelUpdate();
      continue;
    }
    schemes.SetField("Name", brenlo::text::Format("AutoGenerate %d", till));
    schemes.SetField("Promotion", 9);
    schemes.SetField("PromoType", ReadInt(old, "Promotion", 0) == 0 ? 0 : trip != 0 ? 2 : 1);
    for (const char* column : {"LowerID", "UpperID", "Format"}) {
      std::string text;
      if (old.GetField(column, text)) schemes.SetField(column, brenlo::text::TrimRight(text));
    }
    for (const char* column : {"CheckDigit", "Points", "IsLocal"}) {
      int value = 0;
      if (old.GetField(column, value)) schemes.SetField(column, value);
    }
    if (!schemes.Update(0)) continue;
    CSetupRows tills("CfgTills");
    const std::string sql = brenlo::text::Format("SELECT * FROM [CfgTills] WHERE [TillNo]=%d", till);
    if (tills.OpenGet(sql.c_str())) {
      tills.SetField("LoySchemeUse1", till);
      tills.Update(0);
    }
  }
}

// The first table area, written as a newly added record holds it.
void AddFirstTableArea() {
  CSetupRows areas("TableAreas");
  if (!areas.OpenRS("SELECT * FROM TableAreas") || !areas.AddNew()) return;
  areas.SetField("AreaID", 1);
  areas.SetField("AreaName", "");
  areas.SetField("TblnoLo", 0);
  areas.SetField("TblnoHi", 0);
  areas.SetField("TableOpenMacro", 0);
  areas.Update(0);
}

}  // namespace

std::string AnalysisCatsFromFlags(int catFlags) {
  std::string cats;
  for (int bit = 0; bit < 16; ++bit)
    if (catFlags == 0 || (catFlags & (1 << bit))) cats += std::to_string(bit + 1) + ";";
  return cats;
}

void RunConversion(ConversionId id, const std::string& table) {
  switch (id) {
    case ConversionId::ReceiptLayout: ConvertReceiptLayout(); break;
    case ConversionId::CustOnKP: ConvertCustOnKP(); break;
    case ConversionId::SysFlags: ConvertSysFlags(); break;
    case ConversionId::PromoAnalysis: ConvertPromoAnalysis(); break;
    case ConversionId::LoyaltySchemes: ConvertLoyaltySchemes(); break;
    case ConversionId::FirstTableArea: AddFirstTableArea(); break;
    case ConversionId::DefaultCustomer:
      KWDBApp().Exec(("INSERT " + table + " ([LastName]) VALUES ('Default Customer')").c_str());
      break;
    case ConversionId::None: break;
  }
}

}  // namespace brenlo::setup
