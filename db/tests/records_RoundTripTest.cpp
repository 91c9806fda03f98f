// Row -> record -> row, for every record family: a stored row is read into its record (structure or
// members) and written out again as a second row (or over itself); every column the record carries
// must come out as it went in.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "db/records/Records.h"
#include "db/tests/records_Support.h"

namespace {

using recordstest::Sql;
using recordstest::Value;

// The cases fill this structure by position in braces, so members must keep this order, and a new
// one in the middle would shift the values of every case.
struct RoundTripCase {
  // The name becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* name;
  std::vector<std::string> setup;      // statements that store row A
  // Both selections should yield one row, since single column values are read from them and
  // compared.
  std::string selectA;
  std::string selectB;                 // the row written from the record (may be row A itself)
  // It answers 1 when the new row was saved and 0 as soon as a look-up or save fails, and the test
  // asserts that 1.
  std::function<int()> copy;           // reads row A through the class and writes row B
  // A column missing from this list is not compared. Columns that the setup statement leaves out
  // may be listed too, such as Dsp2 in Products: then whatever the table gave row A must come out
  // again in row B.
  std::vector<const char*> columns;    // the columns the record carries, keys left out
};

// GoogleTest finds this function through the type's namespace and prints the case by its name.
// Without it, the parameter would be shown as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Writes the record the object holds as a new row, with the key the caller sets.
template <class T, class SetKey>
int SaveRecordAsNew(T& t, SetKey setKey) {
  // The record is copied first and put back after AddNew, so the loaded values survive whatever
  // AddNew leaves in m_Rec. Members held outside m_Rec are not covered: for those the caller takes
  // copies beforehand and restores them in setKey, as the Products, PayMeths and Tables cases do.
  auto rec = t.m_Rec;
  if (!t.AddNew()) return 0;
  t.m_Rec = rec;
  // The key is set after the record is put back. In the other order the restored record would
  // bring the old key with it, and the save would aim at row A's key.
  setKey(t);
  // Mode 0 asks for a full save, not one of volatile columns alone.
  return t.Update(0);
}

// Looks row A up by its keys and writes its record as a new row under the key that edit sets.
template <class T, class Edit, class... Keys>
int ResaveAsNew(Edit edit, Keys... keys) {
  // Callers name T and let the compiler deduce the rest. The keys are taken by value, so a string
  // literal reaches Equ as a const char pointer.
  T t;
  if (!t.Equ(keys...)) return 0;
  // Here edit receives the whole object, which lets it call setters such as SetScrnNo. In
  // ResaveWithAddUpdate below it receives just the record.
  return SaveRecordAsNew(t, edit);
}

// Looks row A up by its keys and saves its record, edited to the new key, through AddUpdate.
template <class T, class Edit, class... Keys>
int ResaveWithAddUpdate(Edit edit, Keys... keys) {
  T t;
  if (!t.Equ(keys...)) return 0;
  // The edit works on a copy, so the object still holds the loaded key when AddUpdate gets the new
  // one. No row has that key yet, which makes AddUpdate take its insert path.
  auto rec = t.m_Rec;
  edit(rec);
  return t.AddUpdate(rec);
}

// Values are mostly chosen so that a mix-up shows: the ten product prices all differ, for
// instance, so two swapped columns would not compare equal. When a record gains a column, add it
// both to the INSERT statement and to the column list, or the comparison will not exercise it.
std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"Products",
       {"INSERT INTO Products (PLU, Description, Price1, Price2, Price3, Price4, Price5, Price6, Price7, Price8,"
        " Price9, Price10, Dept, VAT, ProdType, ProdCat, ListMenu, ListQual, ListExtra, Dsp1, Dsp3, Dsp9,"
        " DspPriority, Discount, PriceType, MMOffer, MMBucket, [FreeText], [V$SoldOut], [V$StkDone],"
        " [V$StkDirty], [V$StockID], [V$ATpos], DiscountStaff) VALUES (1001,"
        " 'Fish and chips, large portion', 1.50, 2.50, 3.99, 4.01, 5.55, 6.60, 7.07, 8.80, 9.09, 10.25, 7,"
        " 'C', 3, -1, 11, 12, 13, 1, 1, 1, 4, 2, 3, 5, 'X', 1, 1, 0, 1, 321, 65000, 1)"},
       "SELECT * FROM Products WHERE PLU=1001", "SELECT * FROM Products WHERE PLU=1002",
       [] {
         CProduct p;
         if (!p.Equ(1001)) return 0;
         // The full text and the prices live beside m_Rec, so they are copied out before AddNew
         // starts a new row. The description has 29 characters, more than the structure's short
         // field keeps, and would come out cut if it were not handed back.
         const std::string description = p.GetDescription();
         int32_t prices[10];
         // Index 0 to 9 stands for Price1 to Price10, in hundredths: 3.99 is held as 399 and must
         // be stored as 3.99 again.
         for (int i = 0; i < 10; ++i) prices[i] = p.getPrice(i);
         // Capturing by reference is fine because SaveRecordAsNew calls the lambda before it
         // returns, while the local description and prices still exist.
         return SaveRecordAsNew(p, [&](CProduct& t) {
           t.m_Rec.PLU = 1002;
           t.SetDescription(description.c_str());
           for (int i = 0; i < 10; ++i) t.setPrice(i, prices[i]);
         });
       },
       {"Description", "Price1", "Price2", "Price3", "Price4", "Price5", "Price6", "Price7", "Price8", "Price9",
        "Price10", "Dept", "VAT", "ProdType", "ProdCat", "ListMenu", "ListQual", "ListExtra", "Dsp1", "Dsp2",
        "Dsp3", "Dsp4", "Dsp5", "Dsp6", "Dsp7", "Dsp8", "Dsp9", "DspPriority", "Discount", "PriceType",
        "MMOffer", "MMBucket", "FreeText", "V$SoldOut", "V$StkDone", "V$StkDirty", "V$StockID", "V$ATpos",
        "DiscountStaff"}},
      {"Barcodes",
       {"INSERT INTO Barcodes (PLU, Barcode) VALUES (5000000000123, '501234567890')"},
       "SELECT * FROM Barcodes WHERE Barcode='501234567890'", "SELECT * FROM Barcodes WHERE Barcode='501234567891'",
       [] {
         // Thirteen bytes are the twelve digits and the terminator, so nothing of the old barcode
         // is left to be read. The PLU, 5000000000123, does not fit in 32 bits.
         return ResaveWithAddUpdate<CBarc>([](barc_def& r) { std::memcpy(r.Barcode, "501234567891", 13); }, "501234567890");
       },
       {"PLU"}},
      {"Depts",
       {"INSERT INTO Depts (DptNo, GrpNo, Name, Tickets, QtyDP, ValNeg) VALUES (7, 3, 'Hot Food', 2, 1, 1)"},
       "SELECT * FROM Depts WHERE DptNo=7", "SELECT * FROM Depts WHERE DptNo=8",
       [] {
         // QtyDP and ValNeg are separate columns in the table but travel as bits of the record's
         // Flags, so this case runs the packing and the unpacking.
         return ResaveWithAddUpdate<CDept>([](dept_def& r) { r.DptNo = 8; }, 7);
       },
       {"GrpNo", "Name", "Tickets", "QtyDP", "ValNeg"}},
      {"Groups",
       {"INSERT INTO Groups (GrpNo, Name) VALUES (4, 'Food')"},
       "SELECT * FROM Groups WHERE GrpNo=4", "SELECT * FROM Groups WHERE GrpNo=5",
       [] {
         // Just the number changes, so the name must reach the second row as it was loaded.
         return ResaveWithAddUpdate<CGroup>([](group_def& r) { r.GrpNo = 5; }, 4);
       },
       {"Name"}},
      {"PLUModifiers",
       {"INSERT INTO PLUModifiers (ModNo, Mult, Name) VALUES (2, 0.5, 'Half')"},
       "SELECT * FROM PLUModifiers WHERE ModNo=2", "SELECT * FROM PLUModifiers WHERE ModNo=3",
       [] {
         // The multiplier 0.5 catches any step that turns it into a whole number.
         return ResaveWithAddUpdate<CPLUModifier>([](plumod2_def& r) { r.ModNo = 3; }, 2);
       },
       {"Mult", "Name"}},
      {"Functions",
       {"INSERT INTO Functions (FuncNo, Name, Auth, Password, Audit, Log, Auditable) VALUES (31, 'VOID', 5, 1, 0, 1, 1)"},
       "SELECT * FROM Functions WHERE FuncNo=31", "SELECT * FROM Functions WHERE FuncNo=32",
       [] {
         // Audit is 0 between flags that are 1, so a bit written to its neighbour's column would
         // show up as a difference.
         return ResaveWithAddUpdate<CFunction>([](funcctrl2_def& r) { r.FuncNo = 32; }, 31);
       },
       {"Name", "Auth", "Password", "Audit", "Log", "Auditable"}},
      {"Presets",
       {"INSERT INTO Presets (ScrnNo, PresetNo, PLU) VALUES (1, 4, 1001)"},
       "SELECT * FROM Presets WHERE ScrnNo=1 AND PresetNo=4", "SELECT * FROM Presets WHERE ScrnNo=1 AND PresetNo=5",
       [] {
         // The two arguments are the screen and the preset. Changing the preset alone makes a new
         // key on the same screen.
         return ResaveWithAddUpdate<CPreset>([](preset2_def& r) { r.PresetNo = 5; }, 1, 4);
       },
       {"PLU"}},
      {"ListHdrs",
       {"INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Staydown, Link, SelMin, SelMax, ScrNo,"
        " Location) VALUES (20, 'Starters', 4, 5, 2, 1, 21, 1, 3, 2, 'K')"},
       "SELECT * FROM ListHdrs WHERE ListNo=20", "SELECT * FROM ListHdrs WHERE ListNo=22",
       [] {
         CListHdr h;
         // Besides loading the header, MoveFirst leaves the table open, which Add needs; that is
         // why no OpenTable call appears here.
         if (!h.MoveFirst("SELECT * FROM ListHdrs WHERE ListNo=20")) return 0;
         plist_def rec = h.m_Rec;
         rec.ListNo = 22;
         return h.Add(rec);
       },
       {"Description", "Rows", "Cols", "NPages", "Staydown", "Link", "SelMin", "SelMax", "ScrNo", "Location"}},
      {"ListItems",
       {"INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, Foreground, Background,"
        " Size, mx, my) VALUES (20, 1, 3, 2, 5000000000123, 'Soup of the day', 12, 7, 2, 100, 200)"},
       "SELECT * FROM ListItems WHERE ListNo=20 AND PageNo=1 AND ItemNo=3",
       "SELECT * FROM ListItems WHERE ListNo=20 AND PageNo=1 AND ItemNo=4",
       [] {
         CListItem i;
         // List 20 holds a single item in this test, so selecting by list number alone reaches
         // item 3.
         if (!i.MoveFirst("SELECT * FROM ListItems WHERE ListNo=20")) return 0;
         // Add writes the members as loaded from item 3 and takes its key from the arguments, so
         // nothing has to be edited first.
         return i.Add(20, 1, 4);
       },
       {"FuncType", "FuncValue", "ItemText", "Foreground", "Background", "Size", "mx", "my"}},
      {"ScreenModes",
       {"INSERT INTO ScreenModes (ScrnNo, Description, ListTop, FListLoggedOff, FListTrading, FListPayment,"
        " ListTopPayment, ListLoggedOff) VALUES (3, 'Bar', 3000, 3001, 3002, 3003, 3004, 3005)"},
       "SELECT * FROM ScreenModes WHERE ScrnNo=3", "SELECT * FROM ScreenModes WHERE ScrnNo=4",
       [] { return ResaveAsNew<CScreenMode>([](CScreenMode& t) { t.SetScrnNo(4); }, 3); },
       {"Description", "ListTop", "FListLoggedOff", "FListTrading", "FListPayment", "ListTopPayment",
        "ListLoggedOff"}},
      {"Macros",
       {"INSERT INTO Macros (MacNo, MacText, Description) VALUES (9, 'L20P1', 'Open starters')"},
       "SELECT * FROM Macros WHERE MacNo=9", "SELECT * FROM Macros WHERE MacNo=10",
       [] { return ResaveAsNew<CMacro>([](CMacro& t) { t.m_Rec.MacNo = 10; }, 9); },
       {"MacText", "Description"}},
      {"PresetSrvrs",
       {"INSERT INTO PresetSrvrs (TillNo, Preset, SrvNo) VALUES (2, 6, 14)"},
       "SELECT * FROM PresetSrvrs WHERE TillNo=2 AND Preset=6", "SELECT * FROM PresetSrvrs WHERE TillNo=2 AND Preset=7",
       [] {
         CPresetSrvr p;
         if (!p.Equ(2, 6)) return 0;
         // The server number loaded for preset 6 is passed on under preset 7, the next free key on
         // the same till.
         return p.AddUpdate(2, 7, p.m_Rec.SrvNo);
       },
       {"SrvNo"}},
      {"CfgSys",
       {"INSERT INTO CfgSys (Numb, Name1, Name2, Name3, Name4, Name5, Vatr, Vatv1, Vatv2, Vatv3, Vatv4, Vatv5,"
        " Vatv6, Tills, EowDay, PluMax, SrvMax, TblMax, Master, WkCnt, DayCnt, SysFlags, RepFlags, Eft, Loyalty)"
        " VALUES (1, 'The Red Lion', 'High Street', 'Oxford', 'OX1 1AA', 'VAT 123 4567 89', 'ABCDEF', 17.50,"
        " 5.00, 0, 12.30, 99.99, 0.01, 4, 1, 5000, 50, 60, 2, 17, 3, 397312, 9, 1, 2)"},
       "SELECT * FROM CfgSys", "SELECT * FROM CfgSys",
       [] {
         // The system settings are loaded without a key and saved over the same row, so both
         // selections are identical. What is checked is that a load followed by a save changes
         // nothing, including amounts such as 0.01 and 99.99 and a SysFlags value, 397312, that
         // needs more than 16 bits.
         CCfgSys s;
         if (!s.Load()) return 0;
         cfgsys_def rec = s.m_Rec;
         return s.AddUpdate(rec);
       },
       {"Numb", "Name1", "Name2", "Name3", "Name4", "Name5", "Vatr", "Vatv1", "Vatv2", "Vatv3", "Vatv4", "Vatv5",
        "Vatv6", "Tills", "EowDay", "PluMax", "SrvMax", "TblMax", "Master", "WkCnt", "DayCnt", "SysFlags",
        "RepFlags", "Eft", "Loyalty"}},
      {"CfgTills",
       {"INSERT INTO CfgTills (TillNo, Name, RMess1, RMess2, RMess3, RMess4, RMess5, BMess1, BMess2, BMess3,"
        " BMess4, BMess5, Mode, PrRct, PrSlp, PrAud, PrRpt, PrDsp1, PrDsp2, PrDsp3, PrDsp4, PrDsp5, PrDsp6,"
        " PrDsp7, PrDsp8, PrDsp9, PrChq, PrEft, PrBil, PrVch, PrRsv, TblMin, TblMax, PrcVip, PrcDflt, QtyMax,"
        " LogSize, LogMode, AuditTrn, LogitTrn, AuditItm, LogitItm, AuditFnc, LogitFnc, AuditAll, LogitAll,"
        " CashDecl, AutoRect, Valid, BillProg, AutoRelease, StayDown, VatRct, ItmRct, StayDownVoid, AutoLoyalty,"
        " KbNo, Drawers, ScanPort, ScrType, ScrlTime, ScrlText, ConsolPrt, TimePlan, ForexAllow) VALUES (1,"
        " 'Bar till', 'Thank you', 'Come again', 'r3', 'r4', 'r5', 'Bill', 'b2', 'b3', 'b4', 'b5', 3, 'RCT',"
        " 'SLP', 'AUD', 'RPT', 'K1', 'K2', 'K3', 'K4', 'K5', 'K6', 'K7', 'K8', 'K9', 'CHQ', 'EFT', 'BIL', 'VCH',"
        " 'RSV', 10, 90, 2, 1, 250, 32, 1, 3, 2, 1, 3, 1, 0, 1, 1, 4, 1, 1, 0, 1, 1, 0, 1, 0, 1, 5, 2, 7, 3, 4,"
        " 'Scrolling text', 6, 8, 0)"},
       "SELECT * FROM CfgTills WHERE TillNo=1", "SELECT * FROM CfgTills WHERE TillNo=2",
       [] {
         // The nine display printers hold different texts, K1 to K9, so a shifted index would
         // show. The audit and log columns include 2 and 3 beside 0 and 1, so they must be kept as
         // numbers and not reduced to yes or no.
         return ResaveWithAddUpdate<CCfgTill>([](cfgtill_def& r) { r.TillNo = 2; }, 1);
       },
       {"Name", "RMess1", "RMess2", "RMess3", "RMess4", "RMess5", "BMess1", "BMess2", "BMess3", "BMess4",
        "BMess5", "Mode", "PrRct", "PrSlp", "PrAud", "PrRpt", "PrDsp1", "PrDsp2", "PrDsp3", "PrDsp4", "PrDsp5",
        "PrDsp6", "PrDsp7", "PrDsp8", "PrDsp9", "PrChq", "PrEft", "PrBil", "PrVch", "PrRsv", "TblMin", "TblMax",
        "PrcVip", "PrcDflt", "QtyMax", "LogSize", "LogMode", "AuditTrn", "LogitTrn", "AuditItm", "LogitItm",
        "AuditFnc", "LogitFnc", "AuditAll", "LogitAll", "CashDecl", "AutoRect", "Valid", "BillProg",
        "AutoRelease", "StayDown", "VatRct", "ItmRct", "StayDownVoid", "AutoLoyalty", "KbNo", "Drawers",
        "ScanPort", "ScrType", "ScrlTime", "ScrlText", "ConsolPrt", "TimePlan", "ForexAllow"}},
      {"Printers",
       {"INSERT INTO Printers (TillNo, Name, Active, Port, Chan, Type, LinPP, TopMrg, Link, FloType) VALUES"
        " (1, 'RECEIPT', 1, 'COM1', 2, 'EPSON', 40, 3, -1, 7)"},
       "SELECT * FROM Printers WHERE TillNo=1 AND Name='RECEIPT'",
       "SELECT * FROM Printers WHERE TillNo=1 AND Name='KITCHEN'",
       [] {
         // Till and name together form the key, so the second printer can stay on till 1. The
         // eight bytes copied are the seven letters and the terminator. Link is -1, which must
         // keep its sign.
         return ResaveWithAddUpdate<CPrinter>([](cfgprt_def& r) { std::memcpy(r.Name, "KITCHEN", 8); }, 1, "RECEIPT");
       },
       {"Active", "Port", "Chan", "Type", "LinPP", "TopMrg", "Link", "FloType"}},
      {"SysValues",
       {"INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Colour', 3, 42, 2.5, 'Red')"},
       "SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=3",
       "SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=4",
       [] { return ResaveAsNew<CSysValue>([](CSysValue& t) { t.m_Rec.FieldIndex = 4; }, "Colour", 3); },
       {"FieldName", "iValue", "fValue", "sValue"}},
      {"Promos",
       {"INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, DptNo, Analysis, Gratuity, Vat, CatFlags,"
        " Description, AnalysisCats, AnalysisNew, FilterType, FilterOfferGroup) VALUES (1, 1, 12.5, 0, 10.00,"
        " 7, 1, 2, 1, 0, 'Happy hour', '1;5;12;', 1, 2, 3)"},
       "SELECT * FROM Promos WHERE PromNo=1", "SELECT * FROM Promos WHERE PromNo=2",
       [] {
         // This promotion fills pcValue with 12.5 and leaves mdValue at 0; the PromosAmount case
         // covers the opposite. AnalysisCats is compared as text, so its separators, the last one
         // included, must come back unchanged.
         return ResaveWithAddUpdate<CPromo>([](promdet_def& r) { r.PromNo = 2; }, 1);
       },
       {"Type", "pcValue", "mdValue", "Trip", "DptNo", "Analysis", "Gratuity", "Vat", "CatFlags", "Description",
        "AnalysisCats", "AnalysisNew", "FilterType", "FilterOfferGroup"}},
      {"PromosAmount",
       {"INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, Description) VALUES (5, 2, 0, 3.99, 0.5, 'Off')"},
       "SELECT * FROM Promos WHERE PromNo=5", "SELECT * FROM Promos WHERE PromNo=6",
       [] {
         // The same table and class are used again, now with Type 2, where mdValue holds 3.99 and
         // pcValue is 0. The separate case name keeps the generated test names unique.
         return ResaveWithAddUpdate<CPromo>([](promdet_def& r) { r.PromNo = 6; }, 5);
       },
       {"Type", "pcValue", "mdValue", "Trip", "Description"}},
      {"MixMatch",
       {"INSERT INTO MixMatch (MMNo, Plu, Enable, DateStart, DateEnd, Count1, Count2, Count3, Count4, Count5,"
        " MMValue) VALUES (3, 1001, 1, '20240101', '20241231', 1, 2, 3, 4, 5, 2.50)"},
       "SELECT * FROM MixMatch WHERE MMNo=3", "SELECT * FROM MixMatch WHERE MMNo=4",
       [] {
         // The dates are eight-character text and must come back in that form. The five counts run
         // from 1 to 5, so any two that were swapped would differ.
         return ResaveWithAddUpdate<CMixMatch>([](mixmatch2_def& r) { r.MMNo = 4; }, 3);
       },
       {"Plu", "Enable", "DateStart", "DateEnd", "Count1", "Count2", "Count3", "Count4", "Count5", "MMValue"}},
      {"TimePlanEntrys",
       {"INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Active, Name, Type, Sunday, Monday, Tuesday, Wednesday,"
        " Thursday, Friday, Saturday, StartHours, StartMins, EndHours, EndMins, EndPeriod, IPam1, IPam2, SPam1)"
        " VALUES (4, 1, 1, 'Lunch', 1, 1, 0, 1, 0, 0, 1, 1, 11, 30, 14, 45, 5, 6, 7, '')"},
       "SELECT * FROM TimePlanEntrys WHERE PlanNo=4 AND EntryNo=1",
       "SELECT * FROM TimePlanEntrys WHERE PlanNo=4 AND EntryNo=2",
       [] {
         // Plan and entry form the key, and only the entry changes. The weekdays are a mixture of
         // 1 and 0, so moving them all by one day would not go unnoticed.
         return ResaveWithAddUpdate<CTimePlan>([](schedule_def& r) { r.EntryNo = 2; }, 4, 1);
       },
       {"Active", "Name", "Type", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
        "StartHours", "StartMins", "EndHours", "EndMins", "EndPeriod", "IPam1", "IPam2", "SPam1"}},
      {"PayMeths",
       {"INSERT INTO PayMeths (PymNo, Name, Floor, Tender, OverTender, Change, Gratuity, Drawer, Eft, Cashback,"
        " NonBank, AltCur, PayText, RctPrint, CustNP) VALUES (5, 'Card ${N}', 19.99, 1, 0, 1, 0, 1, 1, 1, 0, 1,"
        " 'Thank you', 1, 0)"},
       "SELECT * FROM PayMeths WHERE PymNo=5", "SELECT * FROM PayMeths WHERE PymNo=6",
       [] {
         CPayMeth p;
         if (!p.Equ(5)) return 0;
         // Both strings are members beside m_Rec, so restoring the record does not bring them
         // back. They are copied here, before AddNew, and handed to the new row in the lambda
         // below.
         const std::string text = p.m_PayText, fullName = p.m_FullName;
         return SaveRecordAsNew(p, [&](CPayMeth& t) {
           t.m_Rec.PymNo = 6;
           t.m_PayText = text;
           t.m_FullName = fullName;
         });
       },
       {"Name", "Floor", "Tender", "OverTender", "Change", "Gratuity", "Drawer", "Eft", "Cashback", "NonBank",
        "AltCur", "PayText", "RctPrint", "CustNP"}},
      {"Forex",
       {"INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound, EntryNoDP) VALUES (2, 'Euro', 'EUR', 2, 1.25, 1)"},
       "SELECT * FROM Forex WHERE ForexNo=2", "SELECT * FROM Forex WHERE ForexNo=3",
       [] {
         // The rate 1.25 has a fraction, so it would not survive being stored as a whole number.
         return ResaveWithAddUpdate<CForex>([](forex_def& r) { r.ForexNo = 3; }, 2);
       },
       {"Description", "Symbol", "DP", "toPound", "EntryNoDP"}},
      {"Loyalty",
       {"INSERT INTO Loyalty (TillNo, LogType, Promotion, CheckDigit, Points, LowerID, UpperID, Format, IsLocal)"
        " VALUES (3, 2, 1, 0, 50, '1000', '2000', 'NNNN', 1)"},
       // The whole system's settings live in the row of till 0: saving moves them there.
       "SELECT * FROM Loyalty WHERE TillNo=3", "SELECT * FROM Loyalty WHERE TillNo=0",
       [] {
         CLoyalty l;
         // The 0 passed to Update is the save mode, not the till number. Unlike the other cases
         // this one sets no new key: the class itself directs the save to the row of till 0. If
         // till 3 is not found the answer is 0, and the test fails at its check on the copy.
         return l.Equ(3) ? l.Update(0) : 0;
       },
       {"LogType", "Promotion", "CheckDigit", "Points", "LowerID", "UpperID", "Format", "IsLocal"}},
      {"PromoPackages",
       {"INSERT INTO PromoPackages (PackageNo, Description, Type1, Qty1, TypeID1, Type2, Qty2, TypeID2) VALUES"
        " (1, 'Meal deal', 1, 2, 1001, 3, 1, 5000000000123)"},
       "SELECT * FROM PromoPackages WHERE PackageNo=1", "SELECT * FROM PromoPackages WHERE PackageNo=2",
       [] { return ResaveAsNew<CPromoPackage>([](CPromoPackage& t) { t.m_Rec.PackageNo = 2; }, 1); },
       {"Description", "Type1", "Qty1", "TypeID1", "Type2", "Qty2", "TypeID2", "Type3", "Qty3", "TypeID3",
        "Type10", "Qty10", "TypeID10"}},
      {"Servers",
       {"INSERT INTO Servers (SrvNo, Name, Auth, Password, Drawer, FlipView, TrainingMode) VALUES"
        " (12, 'Alice', 5, 1234, 2, 1, 1)"},
       "SELECT * FROM Servers WHERE SrvNo=12", "SELECT * FROM Servers WHERE SrvNo=13",
       [] {
         // The password is a stored number like the other columns and has to come back as 1234.
         return ResaveWithAddUpdate<CServer>([](srvr_def& r) { r.SrvNo = 13; }, 12);
       },
       {"Name", "Auth", "Password", "Drawer", "FlipView", "TrainingMode"}},
      {"Tables",
       {"INSERT INTO Tables (TblNo, Name, Account, LimitEnable, Limit) VALUES (15, 'Window', 1, 1, 5000)"},
       "SELECT * FROM Tables WHERE TblNo=15", "SELECT * FROM Tables WHERE TblNo=16",
       [] {
         CTable t;
         if (!t.Equ(15)) return 0;
         // The limit and its switch are held beside m_Rec, so they are read into locals before
         // SaveRecordAsNew starts the new row and are set again on the object afterwards.
         const int32_t limit = t.m_Limit, enable = t.m_LimitEnable;
         return SaveRecordAsNew(t, [&](CTable& x) {
           x.m_Rec.TblNo = 16;
           x.m_Limit = limit;
           x.m_LimitEnable = enable;
         });
       },
       {"Name", "Account", "LimitEnable", "Limit"}},
      {"TableAreas",
       {"INSERT INTO TableAreas (AreaID, AreaName, TblnoLo, TblnoHi, TableOpenMacro) VALUES (2, 'Terrace', 10, 20, 7)"},
       "SELECT * FROM TableAreas WHERE AreaID=2", "SELECT * FROM TableAreas WHERE AreaID=3",
       [] { return ResaveAsNew<CTableAreas>([](CTableAreas& t) { t.m_Rec.AreaID = 3; }, 2); },
       {"AreaName", "TblnoLo", "TblnoHi", "TableOpenMacro"}},
      {"Rooms",
       {"INSERT INTO Rooms (RoomNo, Description) VALUES (101, 'Sea view')"},
       "SELECT * FROM Rooms WHERE RoomNo=101", "SELECT * FROM Rooms WHERE RoomNo=102",
       [] { return ResaveAsNew<CRoom>([](CRoom& t) { t.m_Rec.RoomNo = 102; }, 101); },
       {"Description"}},
      {"Allergies",
       {"INSERT INTO Allergies (AllergyCode, Description) VALUES (3, 'Nuts')"},
       "SELECT * FROM Allergies WHERE AllergyCode=3", "SELECT * FROM Allergies WHERE AllergyCode=4",
       [] { return ResaveAsNew<CAllergies>([](CAllergies& t) { t.m_Rec.AllergyCode = 4; }, 3); },
       {"Description"}},
  };
}

// TEST_P needs a fixture that offers both the test base and the parameter. RecordsDbTest brings
// the database, and WithParamInterface brings GetParam.
class RecordsRoundTrip : public recordstest::RecordsDbTest, public ::testing::WithParamInterface<RoundTripCase> {};

// The steps depend on their order: store row A, note its values, clear the log, run the copy, look
// at the log, and compare last.
TEST_P(RecordsRoundTrip, RowToRecordToRowKeepsEveryMappedColumn) {
  const RoundTripCase& c = GetParam();
  for (const std::string& sql : c.setup) ASSERT_TRUE(Sql(sql));
  std::vector<std::string> before;
  // Values are taken before the copy runs because a case may write over row A. Read afterwards,
  // the CfgSys row would be compared with itself and a damaged column would pass.
  for (const char* column : c.columns) before.push_back(Value(c.selectA, column));
  // Clearing here keeps lines logged by the setup or by the reads above from being blamed on the
  // class; what is found afterwards was logged while the copy ran.
  recordstest::ClearLog();
  ASSERT_EQ(c.copy(), 1);
  // Every column the record names exists: reading and writing them logged no error.
  for (const std::string& line : recordstest::LogLines()) ADD_FAILURE() << line;
  // Both sides are read as text from the same table and column, so the comparison is free of
  // number conversions in the test. A mismatch does not end the loop, so one run reports all
  // columns that differ, by case and column name.
  for (size_t i = 0; i < c.columns.size(); ++i)
    EXPECT_EQ(Value(c.selectB, c.columns[i]), before[i]) << c.name << "." << c.columns[i];
}

// One test is made for each case, named after it, for example
// Families/RecordsRoundTrip.RowToRecordToRowKeepsEveryMappedColumn/Products. A new record family
// therefore needs just another entry in RoundTripCases.
INSTANTIATE_TEST_SUITE_P(Families, RecordsRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

}  // namespace
