#include "db/records/SalesRuleRecords.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/records/FieldMap.h"
#include "db/records/RecordUtil.h"
#include "platform/text/Text.h"

using brenlo::records::CopyText;
using brenlo::records::FieldMap;
using brenlo::records::OpenGetf;
using brenlo::records::ReadRecord;
using brenlo::records::WriteRecord;

namespace {

const FieldMap kPromHead[] = {
    REC_FIELD(promdet_def, PromNo, "PromNo", Signed),
    REC_FLAG(promdet_def, Type, "Type", LowBits, 0x0003),
};
const FieldMap kPromBody[] = {
    REC_FIELD(promdet_def, Trip, "Trip", Money),
    REC_FIELD(promdet_def, DptNo, "DptNo", Signed),
    REC_FLAG(promdet_def, Flags, "Analysis", LowBits, PROM_ANALYSIS),
    REC_FLAG(promdet_def, Flags, "Gratuity", LowBits, PROM_GRATUITY_MASK),
    REC_FLAG(promdet_def, Flags, "Vat", LowBits, PROM_VAT),
    REC_FIELD(promdet_def, CatFlags, "CatFlags", Unsigned),
    REC_FIELD(promdet_def, Description, "Description", Text),
};
const FieldMap kPromFilter[] = {
    REC_FIELD(promdet_def, FilterType, "FilterType", Signed),
    REC_FIELD(promdet_def, FilterOfferGroup, "FilterOfferGroup", Signed),
};

const FieldMap kMixMatchMap[] = {
    REC_FIELD(mixmatch2_def, MMNo, "MMNo", Signed),
    REC_FIELD(mixmatch2_def, Plu, "Plu", UInt64),
    REC_FIELD(mixmatch2_def, MMValue, "MMValue", Money),
    REC_FIELD(mixmatch2_def, Enable, "Enable", Unsigned),
    REC_FIELD(mixmatch2_def, DateStart, "DateStart", DateNum),
    REC_FIELD(mixmatch2_def, DateEnd, "DateEnd", DateNum),
    REC_FAMILY(mixmatch2_def, Count, "Count%d", Short, 5),
};

const FieldMap kSchedHead[] = {
    REC_FIELD(schedule_def, PlanNo, "PlanNo", Signed),
    REC_FIELD(schedule_def, EntryNo, "EntryNo", Signed),
    REC_FLAG(schedule_def, Type, "Type", NonZero, 0x0001),
    REC_FLAG(schedule_def, Days, "Sunday", NonZero, 0x0001),
    REC_FLAG(schedule_def, Days, "Monday", NonZero, 0x0002),
    REC_FLAG(schedule_def, Days, "Tuesday", NonZero, 0x0004),
    REC_FLAG(schedule_def, Days, "Wednesday", NonZero, 0x0008),
    REC_FLAG(schedule_def, Days, "Thursday", NonZero, 0x0010),
    REC_FLAG(schedule_def, Days, "Friday", NonZero, 0x0020),
    REC_FLAG(schedule_def, Days, "Saturday", NonZero, 0x0040),
};
const FieldMap kSchedTail[] = {
    REC_FIELD(schedule_def, IPam1, "IPam1", Signed),
    REC_FIELD(schedule_def, IPam2, "IPam2", Signed),
    REC_FIELD(schedule_def, Active, "Active", Signed),
};

const FieldMap kPymHead[] = {
    REC_FIELD(paymeth_def, PymNo, "PymNo", Unsigned),
};
const FieldMap kPymFlags[] = {
    REC_FIELD(paymeth_def, Floor, "Floor", Money),
    REC_FLAG(paymeth_def, Flags, "Tender", NonZero, PYM_TENDER),
    REC_FLAG(paymeth_def, Flags, "OverTender", NonZero, PYM_OVERTENDER),
    REC_FLAG(paymeth_def, Flags, "Change", NonZero, PYM_CHANGE),
    REC_FLAG(paymeth_def, Flags, "Gratuity", NonZero, PYM_GRATUITY),
    REC_FLAG(paymeth_def, Flags, "Drawer", NonZero, PYM_DRAWER),
};
// Written only: reading derives the two-bit card kind from both columns.
const FieldMap kPymCard[] = {
    REC_FLAG(paymeth_def, Flags, "Eft", LowBits, PYM_EFT_MASK),
    REC_FLAG(paymeth_def, Flags, "Cashback", NonZero, 0x0080),
};
const FieldMap kPymTail[] = {
    REC_FLAG(paymeth_def, Flags, "NonBank", NonZero, PYM_NONBANK),
    REC_FLAG(paymeth_def, Flags, "AltCur", NonZero, PYM_ALTCUR),
    REC_FLAG(paymeth_def, Flags, "RctPrint", NonZero, PYM_RCTPRINT),
    REC_FLAG(paymeth_def, Flags, "CustNP", NonZero, PYM_CUSTNP),
};

const FieldMap kForexMap[] = {
    REC_FIELD(forex_def, ForexNo, "ForexNo", Signed),
    REC_FIELD(forex_def, Description, "Description", Text),
    REC_FIELD(forex_def, Symbol, "Symbol", Text),
    REC_FIELD(forex_def, DP, "DP", Short),
    REC_FIELD(forex_def, toPound, "toPound", Double),
    REC_FIELD(forex_def, EntryNoDP, "EntryNoDP", Signed),
};

const FieldMap kLoyaltyMap[] = {
    REC_FIELD(loyalty_rec, LogType, "LogType", Unsigned),
    REC_FIELD(loyalty_rec, Points, "Points", Signed),
    REC_FLAG(loyalty_rec, Flags, "Promotion", NonZero, LOY_PROMOTION),
    REC_FLAG(loyalty_rec, Flags, "CheckDigit", NonZero, LOY_CHECKDIGIT),
    REC_FLAG(loyalty_rec, Flags, "IsLocal", NonZero, LOY_ISLOCAL),
    REC_FIELD(loyalty_rec, LowerID, "LowerID", Text),
    REC_FIELD(loyalty_rec, UpperID, "UpperID", Text),
    REC_FIELD(loyalty_rec, Format, "Format", Text),
};

const char kPayNameToken[] = "${N}";

// The stored payment-method name with every "${N}" token replaced by the given text.
std::string PayNameReplace(const std::string& name, const std::string& with) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = name.find(kPayNameToken, pos)) != std::string::npos; pos = hit + 4)
    out.append(name, pos, hit - pos).append(with);
  return out.append(name, pos, std::string::npos);
}

// The record's form of a stored name: tokens removed, cut to the field.
void PayNameToRecord(paymeth_def& rec, const std::string& fullName) {
  CopyText(rec.Name, sizeof rec.Name, PayNameReplace(fullName, "").c_str());
}

}  // namespace

// ---- CPromo ----

CPromo::CPromo() : RecordTable("Promos", {"PromNo"}, kPromHead) {
  std::memset(m_Rec.AnalysisCats, 1, sizeof m_Rec.AnalysisCats);
  m_Rec.AnalysisNew = 1;
  m_Rec.FilterType = 1;
}

int CPromo::StructureTo() {
  ReadRecord(*this, &m_Rec, kPromHead);
  if ((m_Rec.Type & 3) != PROM_TYPE_AMOUNT) {
    // pcValue is an exact two-place decimal: round, since 0.29 x 100 in binary is 28.999...
    double percent = 0;
    if (GetFieldDec("pcValue", percent)) m_Rec.Value = int32_t(std::llround(percent * 100.0));
  } else {
    int amount = 0;
    if (GetFieldAmt("mdValue", amount)) m_Rec.Value = amount;
  }
  ReadRecord(*this, &m_Rec, kPromBody);

  m_Rec.AnalysisNew = 0;
  int isNew = 0;
  if (GetField("AnalysisNew", isNew)) m_Rec.AnalysisNew = isNew;
  if (m_Rec.AnalysisNew != 0) {
    std::string cats;
    GetField("AnalysisCats", cats);
    std::memset(m_Rec.AnalysisCats, 0, sizeof m_Rec.AnalysisCats);
    m_Rec.CatFlags = 0;
    size_t pos = 0;
    while (pos < cats.size()) {
      const size_t end = std::min(cats.find(';', pos), cats.size());
      if (end == pos) break;   // the first empty entry ends the list
      const long n = std::strtol(cats.substr(pos, end - pos).c_str(), nullptr, 10);
      if (n >= 1 && n <= 100) m_Rec.AnalysisCats[n - 1] = 1;
      pos = end + 1;
    }
  }
  ReadRecord(*this, &m_Rec, kPromFilter);
  int flex = 0;
  if (GetField("FlexPromoType", flex)) m_Rec.FlexPromoType = flex;
  int usage = 0;
  GetField("Usage", usage);
  m_Rec.Usage = usage;
  return 1;
}

int CPromo::StructureFrom() {
  WriteRecord(*this, &m_Rec, kPromHead);
  if ((m_Rec.Type & 3) != PROM_TYPE_AMOUNT) {
    SetFieldDec("pcValue", m_Rec.Value / 100.0);
    SetFieldAmt("mdValue", 0);
  } else {
    SetFieldDec("pcValue", 0.0);
    SetFieldAmt("mdValue", int(m_Rec.Value));
  }
  WriteRecord(*this, &m_Rec, kPromBody);
  std::string cats;
  for (int n = 1; n <= 100; ++n)
    if (m_Rec.AnalysisCats[n - 1]) cats += brenlo::text::Format("%d;", n);
  SetField("AnalysisCats", cats);
  m_Rec.AnalysisNew = 1;
  SetField("AnalysisNew", 1);
  WriteRecord(*this, &m_Rec, kPromFilter);
  return 1;
}

// ---- CMixMatch and the tables without a record ----

CMixMatch::CMixMatch() : RecordTable("MixMatch", {"MMNo"}, kMixMatchMap) {}
CMixMatchPlus::CMixMatchPlus() : KeyedTable("MixMatchPlus", {"MMNo"}) {}
COfferGroup::COfferGroup() : KeyedTable("OfferGroups", {"OfferGroupID"}) {}
COfferGroupEntry::COfferGroupEntry() : KeyedTable("OfferGroupEntries", {"OfferGroupID", "OfferGroupType", "ID"}) {}
CTimePlanHdr::CTimePlanHdr() : KeyedTable("TimePlans", {"PlanNo"}) { Unordered(); }
CLoyalty5::CLoyalty5() : KeyedTable("Loyalty5", {"SchemeNo"}) {}

// ---- CTimePlan ----

CTimePlan::CTimePlan() : RecordTable("TimePlanEntrys", {"PlanNo", "EntryNo"}) { m_Name[0] = 0; }

int CTimePlan::Equ(int plan, int entry) {
  return OpenGetf(*this, "SELECT * FROM TimePlanEntrys WHERE PlanNo=%d AND EntryNo=%d", plan, entry);
}

int CTimePlan::AddUpdate(schedule_def& rec) {
  const int plan = rec.PlanNo;
  // Fails harmlessly when the plan's header row exists.
  Exec(brenlo::text::Format("INSERT INTO TimePlans VALUES (%d, 'Auto entry for %d')", plan, plan));
  return SaveRecord(rec, [this](const schedule_def& r) { return Equ(r.PlanNo, r.EntryNo); });
}

int CTimePlan::StructureTo() {
  ReadRecord(*this, &m_Rec, kSchedHead);
  int startH = 0, startM = 0, endH = 0, endM = 0, endPeriod = 0;
  GetField("StartHours", startH);
  GetField("StartMins", startM);
  GetField("EndHours", endH);
  GetField("EndMins", endM);
  GetField("EndPeriod", endPeriod);
  m_Rec.Start = startH * 60 + startM;
  m_Rec.End = endH * 60 + endM;
  m_Rec.EndPeriodStart = std::max(0, m_Rec.End - endPeriod);
  ReadRecord(*this, &m_Rec, kSchedTail);
  if (GetField("Name", m_Name, sizeof m_Name)) ScheduleNameSet(m_Rec, m_Name);
  return 1;
}

int CTimePlan::StructureFrom() {
  WriteRecord(*this, &m_Rec, kSchedHead);
  SetField("StartHours", int(m_Rec.Start / 60));
  SetField("StartMins", int(m_Rec.Start % 60));
  SetField("EndHours", int(m_Rec.End / 60));
  SetField("EndMins", int(m_Rec.End % 60));
  SetField("EndPeriod", 5);
  WriteRecord(*this, &m_Rec, kSchedTail);
  SetField("SPam1", "");
  const char* name = ScheduleNameGet(m_Rec);
  SetField("Name", name ? name : "default");
  return 1;
}

// ---- CPayMeth ----

CPayMeth::CPayMeth() : RecordTable("PayMeths", {"PymNo"}) {}

int CPayMeth::AddUpdate(paymeth_def& rec) {
  return SaveRecord(rec, [this](const paymeth_def& r) { return Equ(r.PymNo); }, [this] {
    m_PayText.clear();
    m_FullName.clear();
  });
}

const char* CPayMeth::GetName(int n) {
  if (n == 0) {
    m_NameBuf.assign(m_Rec.Name, strnlen(m_Rec.Name, sizeof m_Rec.Name));
  } else {
    m_NameBuf = PayNameReplace(m_FullName, brenlo::text::Format("%d", n));
  }
  return m_NameBuf.c_str();
}

int CPayMeth::TextAdd(int method, const std::string& text) {
  if (!Equ(method)) return 0;
  m_PayText = text;
  return Update(0);
}

int CPayMeth::TextGet(int method, std::string& text) {
  if (!Equ(method)) return 0;
  text = m_PayText;
  return 1;
}

int CPayMeth::StructureTo() {
  ReadRecord(*this, &m_Rec, kPymHead);
  if (GetField("Name", m_FullName)) PayNameToRecord(m_Rec, m_FullName);
  ReadRecord(*this, &m_Rec, kPymFlags);
  m_Rec.Flags &= uint16_t(~PYM_EFT_MASK);
  if (IsSet("Eft")) m_Rec.Flags |= uint16_t((IsSet("Cashback") ? 2 : 1) << PYM_EFT_SHIFT);
  ReadRecord(*this, &m_Rec, kPymTail);
  GetField("PayText", m_PayText);
  return 1;
}

int CPayMeth::StructureFrom() {
  WriteRecord(*this, &m_Rec, kPymHead);
  // The record's name never carries the "${N}" token: keep the stored name when the record still
  // names it, so that saving a loaded method does not lose its token.
  paymeth_def stored{};
  PayNameToRecord(stored, m_FullName);
  const std::string name(m_Rec.Name, strnlen(m_Rec.Name, sizeof m_Rec.Name));
  const bool sameName = !m_FullName.empty() && name == stored.Name;
  SetField("Name", sameName ? m_FullName : name);
  WriteRecord(*this, &m_Rec, kPymFlags);
  WriteRecord(*this, &m_Rec, kPymCard);
  WriteRecord(*this, &m_Rec, kPymTail);
  SetField("PayText", m_PayText);
  return 1;
}

// ---- CForex ----

CForex::CForex() : RecordTable("Forex", {"ForexNo"}, kForexMap) {}

// ---- CLoyalty ----

CLoyalty::CLoyalty() : RecordTable("Loyalty", {}, kLoyaltyMap) {}
int CLoyalty::Equ(int till) { return OpenGetf(*this, "SELECT * FROM Loyalty WHERE Tillno=%d", till); }
int CLoyalty::StructureFrom() {
  SetField("TillNo", 0);
  WriteRecord(*this, &m_Rec, kLoyaltyMap);
  return 1;
}

// ---- CPromoPackage ----

CPromoPackage::CPromoPackage() : RecordTable("PromoPackages", {"PackageNo"}) {}

int CPromoPackage::Equ(int package) {
  m_Rec.Found = OpenGetf(*this, "SELECT * FROM PromoPackages WHERE PackageNo=%d", package);
  return m_Rec.Found;
}

int CPromoPackage::StructureTo() {
  int number = 0;
  if (GetField("PackageNo", number)) m_Rec.PackageNo = uint16_t(number);
  GetField("Description", m_Rec.Description);
  for (int i = 0; i < 10; ++i) {
    promopackage_entry& e = m_Rec.Entry[i];
    e.Type = 0;
    const std::string type = brenlo::text::Format("Type%d", i + 1);
    if (IsNull(type.c_str())) continue;
    int value = 0;
    if (GetField(type.c_str(), value)) e.Type = value;
    if (GetField(brenlo::text::Format("Qty%d", i + 1).c_str(), value)) e.Qty = value;
    GetField(brenlo::text::Format("TypeID%d", i + 1).c_str(), e.TypeID);
  }
  m_Rec.Found = 1;
  return 1;
}

int CPromoPackage::StructureFrom() {
  SetField("PackageNo", int(m_Rec.PackageNo));
  SetField("Description", m_Rec.Description);
  for (int i = 0; i < 10; ++i) {
    const promopackage_entry& e = m_Rec.Entry[i];
    const std::string type = brenlo::text::Format("Type%d", i + 1);
    const std::string qty = brenlo::text::Format("Qty%d", i + 1);
    const std::string id = brenlo::text::Format("TypeID%d", i + 1);
    if (e.Type == 0) {
      SetFieldNull(type.c_str());
      SetFieldNull(qty.c_str());
      SetFieldNull(id.c_str());
    } else {
      SetField(type.c_str(), int(e.Type));
      SetField(qty.c_str(), int(e.Qty));
      SetField(id.c_str(), e.TypeID);
    }
  }
  return 1;
}
