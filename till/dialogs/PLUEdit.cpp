#include "till/dialogs/PLUEdit.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "db/records/ListRecords.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/ProductPick.h"
#include "till/dialogs/TouchFacade.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/OutReach.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/interfaces/journal/Journal.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {
constexpr const char* kLearnPanel = "PLULEARN";
constexpr const char* kEditTitle = "${N} PLU Edit Mode";
const char kBands[] = "ABCDEF";
KWTRect g_SavedPanel{};

std::string LearnCell(const char* name) { return std::string(kLearnPanel) + name; }

std::string Expanded(const char* text) {
  std::string out;
  ExpandProductName(out, text, 0);
  return ExpandTextTags(out);
}

int BandOfLetter(const std::string& text) {
  if (text.empty()) return -1;
  const char* p = std::strchr(kBands, text[0]);
  return p && *p ? static_cast<int>(p - kBands) : -1;
}

bool DeptRow(CDept& dept, const std::string& sql) { return dept.OpenGet(sql.c_str()) != 0; }

// Copies a finished file to its place without replacing anything there: under a temporary name, then
// renamed. True when copied.
bool CopyNew(const std::string& from, const std::string& to) {
  if (to.empty() || brenlo::paths::FileExists(to)) return false;
  return brenlo::file::CopyFileReplacing(from, to);
}

// "UPDSQL\NOW\<name>" of the data master: here when this till is it, else through its share.
std::string UpdateTarget(int dataMaster, const char* pcName, const std::string& name) {
  if (dataMaster == g_TillNo) return brenlo::paths::Map("UPDSQL\\NOW\\" + name);
  return brenlo::paths::Map(Format("\\\\%s\\Tpro\\UPDSQL\\NOW\\%s", pcName, name.c_str()));
}
}  // namespace

PLUEditState& PLUEdit() {
  static PLUEditState state;
  return state;
}

void PLUEditPrompt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  TouchCellWrt(LearnCell(".PROMPT").c_str(), 0, 0, text.c_str(), 0, 0, 0);
}

void PLUEditBandShow() {
  const int band = PLUEdit().priceBand;
  std::string name = "All price bands";
  if (band) name = CYQUtil::PriceBandName(band);
  TouchCellWrt(LearnCell(".LABPRCBAND").c_str(), 0, 0, name.c_str(), 0, 0, 0);
  TouchApi().KWTSetCellVisible(LearnCell(".PBTOG").c_str(), 0, band != 0);
  TouchApi().KWTSetCellVisible(LearnCell(".PBTOG").c_str(), 1, band != 0);
}

CPLUEdit::CPLUEdit() {
  const char* names[] = {"PLUDESC", "DPTNO", "VATBAND", "PRICE"};
  const int types[] = {'A', 'N', 'A', 'M'};
  const int lengths[] = {40, 3, 1, 7};
  for (int i = 0; i < 4; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].type = types[i];
    items_[i].maxLength = lengths[i];
    items_[i].values = &values_[i];
  }
  items_[1].enabled = PLUEdit().deptChangeAllowed;
}

CPLUEdit::~CPLUEdit() { panel_.clear(); }   // the run removes the panel itself

void CPLUEdit::Take(CProduct& product) {
  loaded.rec = product.m_Rec;
  loaded.description = product.GetDescription();
  for (int b = 0; b < 10; ++b) loaded.prices[b] = product.getPrice(b);
  current = loaded;
  for (int b = 0; b < 10; ++b) prices[b] = loaded.prices[b];
}

int CPLUEdit::InitialItem() {
  const PLUEditState& s = PLUEdit();
  if (s.mode == 1 && s.learningMode == 1 && s.deptChangeAllowed) return 1;
  if (s.mode == 2) return 3;
  return 0;
}

int CPLUEdit::DeptShow(int dept) {
  CDept d;
  if (dept > 0 && d.Equ(dept)) {
    TouchCellWrt(LearnCell(".DPTNAME").c_str(), 0, 0, d.m_Rec.Name, 0, 0, 0);
    uint64_t specimen = 0;
    d.GetField("SpecimenLearnPLU", specimen);
    PLUEdit().specimenPlu = specimen;
    if (PLUEdit().mode == 1 && PLUEdit().learningMode == 1) SetText(0, d.m_Rec.Name, 0);
    return 1;
  }
  TouchCellWrt(LearnCell(".DPTNAME").c_str(), 0, 0, " --", 0, 0, 0);
  return 0;
}

int CPLUEdit::DeptStep(int* dept, int direction) {
  CDept d;
  bool found;
  if (direction > 0) {
    found = DeptRow(d, Format("SELECT * FROM [Depts] WHERE [DptNo]>%d ORDER BY [DptNo]", *dept)) ||
            DeptRow(d, "SELECT * FROM [Depts] WHERE [DptNo]>0 ORDER BY [DptNo]");
  } else {
    found = DeptRow(d, Format("SELECT * FROM [Depts] WHERE [DptNo]<%d AND [DptNo] > 0 ORDER BY [DptNo] DESC", *dept)) ||
            DeptRow(d, "SELECT * FROM [Depts] WHERE [DptNo]>0 ORDER BY [DptNo] DESC");
  }
  if (!found) return 0;
  *dept = d.m_Rec.DptNo;
  return *dept;
}

int CPLUEdit::HasChanges() {
  if (PLUEdit().mode == 1) return 1;
  for (int b = 0; b < 10; ++b)
    if (prices[b] != loaded.prices[b]) return 1;
  if (GetText(0, 0) != loaded.description) return 1;
  const int band = BandOfLetter(GetText(2, 0));
  if ((band < 0 ? 0 : band) != loaded.rec.VAT) return 1;
  return GetInt(1) != loaded.rec.Dept ? 1 : 0;
}

int CPLUEdit::OnInput(const InputEvent* e) {
  const std::string before = GetText(1, 0);
  const int result = CKWDlg::OnInput(e);
  if (GetText(1, 0) != before) DeptShow(GetInt(1));
  return result;
}

void CPLUEdit::OnEnterItem(int item, int) {
  const char* prompts[] = {"Enter description for product", "Enter department number", "Select VAT Band",
                           "Enter price"};
  if (item >= 0 && item < 4) PLUEditPrompt("%s", prompts[item]);
}

void CPLUEdit::OnLeaveItem(int item, int) {
  if (item == 0 && PLUEdit().mode == 1 && PLUEdit().learningMode == 1 && IsItemEnabled(1)) Select(1, 0);
}

int CPLUEdit::OnCellTouched(const std::string& cell, int number, int* item) {
  CKWDlg::OnCellTouched(cell, number, item);
  if (*item >= 0) return 1;
  PLUEditState& s = PLUEdit();
  if (s.priceBand >= 1 && s.priceBand <= 10) prices[s.priceBand - 1] = static_cast<int32_t>(GetAmount(3));
  bool save = false, closeAfterSave = false;
  if (cell == "BUTS" && number == 0) {
    if (HasChanges()) {
      const int answer = GlobalMsgBox().AskChoice(Expanded(kEditTitle).c_str(), "Yes", "Cancel", "No", "%s", "Save Changes?");
      if (answer == 1) return 1;
      if (answer == 2) {
        if (s.mode == 1) s.suppressNotFound = 1;
        return 0;
      }
      save = true;
      closeAfterSave = true;
    } else {
      s.suppressNotFound = !s.saved;
      return 0;
    }
  }
  if (save || (cell == "BUTS" && number == 2)) {
    if (!DeptShow(GetInt(1))) {
      GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "%s", "Invalid department!");
      return 1;
    }
    const int wasMode = s.mode;
    const int saved = Save();
    if (!saved) {
      GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "%s", "Error saving data!");
    } else if (wasMode == 1) {
      s.mode = 2;
      s.priceBand = 1;
      PLUEditBandShow();
    }
    s.saved = saved;
    TouchCellWrt(LearnCell(".BUTS").c_str(), 0, 0, saved ? "Close" : "Cancel", 0, 0, 0);
    if (closeAfterSave) return 0;
    return saved && wasMode == 2 ? 0 : 1;
  }
  if (cell == "DPTTOG" && s.deptChangeAllowed) {
    int dept = GetInt(1);
    if (DeptStep(&dept, number == 1 ? 1 : -1)) {
      SetInt(1, dept, 0);
      DeptShow(dept);
    }
  } else if (cell == "VATTOG") {
    int band = BandOfLetter(GetText(2, 0));
    if (band < 0) band = 0;
    band += number == 0 ? -1 : 1;
    if (band < 0) band = 5;
    if (band > 5) band = 0;
    const char letter[2] = {kBands[band], 0};
    SetText(2, letter, 0);
  } else if (cell == "PBTOG") {
    int band = s.priceBand;
    if (number == 0) band = band - 1 < 1 ? 10 : band - 1;
    else band = band + 1 > 10 ? 1 : band + 1;
    s.priceBand = band;
    SetAmount(3, current.prices[band - 1], 0);
    PLUEditBandShow();
    PLUEditPrompt("%s", "Enter price");
    forceEnter_ = 1;
  }
  return 1;
}

int CPLUEdit::Save() {
  PLUEditState& s = PLUEdit();
  PLUEditPrompt("%s", "Please wait 1...");
  CProduct p;
  p.Equ(s.plu);
  if (s.mode == 1) {
    if (!p.AddNew()) {
      PLUEditPrompt("%s", "");
      return 0;
    }
    CProduct specimen;
    if (s.specimenPlu && specimen.Equ(s.specimenPlu)) p.CopyFrom(specimen);
    p.m_Rec.PriceType = 2;
    p.m_Rec.PLU = s.plu;
    p.SetField("Learnt", 1);
    const int32_t price = static_cast<int32_t>(GetAmount(3));
    for (int b = 0; b < 10; ++b) p.setPrice(b, price);
  } else {
    for (int b = 0; b < 10; ++b) p.setPrice(b, prices[b]);
  }
  PLUEditPrompt("%s", "Please wait 2...");
  p.m_Rec.Dept = static_cast<uint16_t>(GetInt(1));
  p.SetDescription(GetText(0, 0).c_str());
  const int band = BandOfLetter(GetText(2, 0));
  p.m_Rec.VAT = static_cast<uint16_t>(band < 0 ? 0 : band);
  const int saved = p.Update(0);
  PLUEditPrompt("%s", "Please wait 3...");
  if (saved) {
    // The journal records a save that happened, never an attempt.
    CJournal::DoPluEdit(CurrentServerGet().number, s.plu, s.mode == 1);
    if (CfgSysInt("PLUEditExport") && !ExpoCSV(s.plu))
      GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "%s", "External export fail.\nContinuing...");
    PLULearnScript(p);
    if (DialogHooksGet().productsChanged) DialogHooksGet().productsChanged();
    p.Equ(s.plu);
    Take(p);
  }
  PLUEditPrompt("%s", "");
  return saved ? 1 : 0;
}

int CPLUEdit::ExpoCSV(uint64_t plu) {
  std::string fixPath;
  if (!CfgSysGetString("ExpoFixPath", fixPath) || brenlo::text::TrimBlanks(fixPath).empty()) return 0;
  fixPath = std::string(brenlo::text::TrimBlanks(fixPath));
  const long long number = static_cast<long long>(plu);
  brenlo::paths::MakeDirs(brenlo::paths::Map("Temp"));
  const std::string temp = brenlo::paths::Map(Format("Temp\\EXPO%lldCSV.TMP", number));
  if (!ExportProductCSV(temp.c_str(), plu, CfgSysInt("ExportPriceBandFull"))) {
    LogPrintf("CPLUEdit::ExpoCSV fail 1");
    return 0;
  }
  if (CfgSysInt("ExportFixedUseFtp")) {
    const std::string folder = brenlo::paths::Map("WORK\\ExpoFix");
    brenlo::paths::MakeDirs(folder);
    const std::string work = folder + Format("/PROD%lld.TMP", number), csv = folder + Format("/PROD%lld.CSV", number);
    if (!brenlo::file::CopyFileReplacing(temp, work)) {
      LogPrintf("CPLUEdit::ExpoCSV fail 22");
      return 0;
    }
    brenlo::file::FileRemove(csv);
    if (brenlo::file::FileRename(work, csv) != 0) {
      LogPrintf("CPLUEdit::ExpoCSV fail 33");
      return 0;
    }
    brenlo::file::FileRemove(temp);
    // The upload is queued; it is the transfer library's to deliver, so the product counts as
    // delivered only where the library took it.
    return OutReachSetXferTo(folder.c_str(), "*.CSV", ExpoFixRemoteFolder(fixPath).c_str(), 6, 0) ? 1 : 0;
  }
  const std::string work = fixPath + Format("\\INTRADING\\PROD%lld.TMP", number);
  const std::string csv = fixPath + Format("\\INTRADING\\PROD%lld.CSV", number);
  if (g_IsMaster) {
    const std::string localWork = brenlo::paths::Map(work), localCsv = brenlo::paths::Map(csv);
    if (!brenlo::file::CopyFileReplacing(temp, localWork)) {
      LogPrintf("CPLUEdit::ExpoCSV fail 2");
      return 0;
    }
    if (brenlo::file::FileRename(localWork, localCsv) != 0) {
      LogPrintf("CPLUEdit::ExpoCSV fail 3");
      return 0;
    }
  } else {
    brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
    const int master = brenlo::network::MasterTill();
    if (const int error = net.NetPut(master, temp.c_str(), work.c_str(), "F")) {
      LogPrintf("CPLUEdit::ExpoCSV fail 12 %d", error);
      return 0;
    }
    net.RemoveFile(master, csv.c_str());
    if (const int error = net.NetRename(master, work.c_str(), csv.c_str())) {
      LogPrintf("CPLUEdit::ExpoCSV fail 13 %d", error);
      return 0;
    }
  }
  brenlo::file::FileRemove(temp);
  return 1;
}

int PLULearnScript(CProduct& product) {
  const std::string work = brenlo::paths::Map(Format("WORK\\PLULEARN_%03d.SQL", g_TillNo));
  brenlo::paths::MakeDirs(brenlo::paths::Map("WORK"));
  {
    ScriptFile file;
    if (!file.Open(work, true)) {
      GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "%s", "local update OK, script open failed");
      return 0;
    }
    file.Printf("-->NOT%03d\n", g_TillNo);
    product.AAScriptRecord(&file);
    file.Close();
  }
  const unsigned long long now = static_cast<unsigned long long>(std::time(nullptr));
  const int dataMaster = GetDataMasterTill();
  const char* pcName = GetTillPCName(dataMaster);
  if (!pcName || !*pcName) {
    GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "Invalid Datamaster %d", dataMaster);
    return 0;
  }
  if (dataMaster == g_TillNo) brenlo::paths::MakeDirs(brenlo::paths::Map("UPDSQL\\NOW"));
  const std::string name = Format("PLULEARN_%03d_%llu.SQL", g_TillNo, now);
  const bool copied = CopyNew(work, UpdateTarget(dataMaster, pcName, name));
  std::remove(work.c_str());
  if (PLUEdit().mode == 1) return copied ? 1 : 0;

  // Every key list that shows the product is named in a script, so that each till reloads it.
  PLUEditPrompt("%s", "List updates being prepared...");
  CListItem items;
  std::vector<int> lists;
  const std::string sql = Format("SELECT DISTINCT [ListNo] FROM [ListItems] WHERE [FuncType]=21 AND [FuncValue]=%llu",
                                 static_cast<unsigned long long>(PLUEdit().plu));
  for (int ok = items.OpenGet(sql.c_str()); ok; ok = items.MoveNext()) {
    int list = 0;
    items.GetField("ListNo", list);
    lists.push_back(list);
  }
  bool last = copied;
  const bool remote = dataMaster != g_TillNo;
  for (int list : lists) {
    const std::string listWork = brenlo::paths::Map(Format("WORK\\PLULEARNLIST_%03d.SQL", g_TillNo));
    {
      ScriptFile file;
      if (!file.Open(listWork, true)) continue;
      file.Printf("-->DUMMY\nUPDATE ListItems SET X=Y WHERE ListNo=%d\n--->GO\n", list);
      file.Close();
    }
    const std::string listName = Format("PLULEARNLIST%d_%03d_%llu.SQL", list, g_TillNo, now);
    last = CopyNew(listWork, remote ? UpdateTarget(dataMaster, pcName, listName)
                                    : brenlo::paths::Map("UPDSQL\\NOW\\" + listName));
    std::remove(listWork.c_str());
  }
  PLUEditPrompt("%s", "");
  return last ? 1 : 0;
}

int CPLUEdit::Run(CProduct& product) {
  PLUEditState& s = PLUEdit();
  const uint64_t plu = product.m_Rec.PLU;
  if (plu == 0 || plu > kPLUMax) {
    GlobalMsgBox().MessageOk(Expanded(kEditTitle).c_str(), "Invalid PLU number!\nmaximum is %lld",
                             static_cast<long long>(kPLUMax));
    return 0;
  }
  s.mode = product.Equ(plu) ? 2 : 1;
  s.plu = plu;
  s.suppressNotFound = 0;
  s.saved = 0;
  s.learningMode = 0;
  s.editMode = 0;
  CfgTillGetInt("PLULearningMode", &s.learningMode);
  CfgTillGetInt("PLUEditMode", &s.editMode);
  const DialogHooks& h = DialogHooksGet();
  s.deptChangeAllowed =
      s.editMode == 0 || (h.serverFunctionLevelOk && h.serverFunctionLevelOk(CurrentServerGet().number, 440));
  if ((s.mode == 1 && s.learningMode == 0) || (s.mode == 2 && s.editMode == 0)) return 0;

  ScreenTouch& t = TouchApi();
  KWTRect learn{}, kb{}, in{};
  t.KWTGetRect(kLearnPanel, &learn);
  t.KWTGetRect("ALPHAKB", &kb);
  t.KWTGetRect("ALPHAIN", &in);
  TouchMoveToXY("ALPHAIN", in.left, learn.bottom, 0);
  TouchMoveToXY("ALPHAKB", kb.left, learn.bottom + (in.bottom - in.top), 0);
  t.KWTSetCellVisible(LearnCell(".DPTTOG").c_str(), 0, 1);
  t.KWTSetCellVisible(LearnCell(".DPTTOG").c_str(), 1, 1);
  TouchCellWrt(LearnCell(".PLU").c_str(), 0, 0, Format("%llu", static_cast<unsigned long long>(plu)).c_str(), 0, 0, 0);
  if (s.mode == 1) {
    TouchCellWrt(LearnCell(".TITLE").c_str(), 0, 0, Expanded("${N} PLU Learn Mode").c_str(), 0, 0, 0);
    TouchCellWrt(LearnCell(".DPTNAME").c_str(), 0, 0, "", 0, 0, 0);
    s.priceBand = 0;
  } else {
    TouchCellWrt(LearnCell(".TITLE").c_str(), 0, 0, Expanded(kEditTitle).c_str(), 0, 0, 0);
    const int band = h.priceBand ? h.priceBand() : 1;
    s.priceBand = band >= 1 && band <= 10 ? band : 1;
  }
  PLUEditBandShow();
  TouchCellWrt(LearnCell(".BUTS").c_str(), 0, 0, "Cancel", 0, 0, 0);
  TouchCellWrt(LearnCell(".BUTS").c_str(), 1, 0, "", 0, 0, 0);
  TouchCellWrt(LearnCell(".BUTS").c_str(), 2, 0, "Save", 0, 0, 0);
  t.KWTSetCellVisible(LearnCell(".BUTS").c_str(), 0, 1);
  t.KWTSetCellVisible(LearnCell(".BUTS").c_str(), 1, 0);
  t.KWTSetCellVisible(LearnCell(".BUTS").c_str(), 2, 1);
  TouchShowPanel(kLearnPanel, 0);
  {
    CPLUEdit dlg;
    dlg.Take(product);
    dlg.Open(kLearnPanel, 1, 0);
    PLUEditPrompt("%s", "Enter description for product");
    if (s.mode == 1) {
      CDept first;
      const int dept = DeptRow(first, "SELECT * FROM [Depts] WHERE [DptNo]>0 ORDER BY [DptNo]") ? first.m_Rec.DptNo : 0;
      dlg.SetInt(1, dept, 0);
      dlg.DeptShow(dept);
      dlg.SetText(0, "", 0);
      dlg.SetText(2, "A", 0);
    } else {
      dlg.DeptShow(product.m_Rec.Dept);
      dlg.SetInt(1, product.m_Rec.Dept, 0);
      dlg.SetAmount(3, product.getPrice(s.priceBand - 1), 0);
      dlg.SetText(0, product.GetDescription().c_str(), 0);
      const char letter[2] = {product.m_Rec.VAT <= 5 ? kBands[product.m_Rec.VAT] : 'A', 0};
      dlg.SetText(2, letter, 0);
    }
    dlg.CKWDlg::Run();
  }
  const int exists = product.Equ(plu) ? 1 : 0;
  NumPad().Clear();
  TouchRemovePanel(kLearnPanel, 1);
  InputSleepMs(50);
  TouchMoveToXY("ALPHAIN", in.left, in.top, 0);
  TouchMoveToXY("ALPHAKB", kb.left, kb.top, 0);
  return exists;
}

int PLUEditModeToggle() {
  PLUEditState& s = PLUEdit();
  const std::string title = Expanded(kEditTitle);
  int editMode = 0;
  CfgTillGetInt("PLUEditMode", &editMode);
  if (editMode == 0) {
    GlobalMsgBox().MessageOk(title.c_str(), "%s", "PLU Edit Mode is disabled");
    return 0;
  }
  if (s.editModeOn) {
    if (GlobalMsgBox().AskYesNo(title.c_str(), "%s", "Exit PLU Edit mode?")) {
      s.editModeOn = 0;
      TouchRemovePanel(kLearnPanel, 1);
      TouchMoveToXY(kLearnPanel, g_SavedPanel.left, g_SavedPanel.top, 0);
      TouchShowPanel("PROMPTX1", 0);
    }
    return 1;
  }
  const DialogHooks& h = DialogHooksGet();
  if (h.tranIsOpen && h.tranIsOpen()) {
    GlobalMsgBox().MessageOk(title.c_str(), "%s", "Select PLU Edit before any items");
    return 0;
  }
  if (h.tableIsOpen && h.tableIsOpen()) {
    GlobalMsgBox().MessageOk(title.c_str(), "%s", "Select PLU Edit before choosing a table");
    return 0;
  }
  if (h.saleTypeSet) h.saleTypeSet(2);
  s.editModeOn = 1;
  TouchApi().KWTGetRect(kLearnPanel, &g_SavedPanel);
  KWTRect prompt{};
  TouchApi().KWTGetRect("PROMPTX1", &prompt);
  TouchMoveToXY(kLearnPanel, prompt.left, prompt.top, 0);
  TouchRemovePanel("PROMPTX1", 1);
  TouchCellWrt(LearnCell(".TITLE").c_str(), 0, 0, "Edit PLU mode", 0, 0, 0);
  TouchCellWrt(LearnCell(".MSG").c_str(), 0, 0, "\nSelect product to\nedit", 0, 0, 0);
  TouchShowPanel(kLearnPanel, 0);
  return 1;
}
