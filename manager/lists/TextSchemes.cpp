/*
 * Lists the text schemes and, for the chosen one, shows each text with its own wording or its
 * default, then writes the differences back. DetailShow hands the grid row to the form, which
 * holds the texts twice: as the entries of ug1, which the user edits, and in Texts, as loaded.
 * SaveAll compares the two by index and turns each difference into a statement on FlexTextLines
 * and an entry in the script file. Once a text has been saved, both copies are read again, so the
 * next comparison starts from what is stored.
 */
#include "manager/lists/TextSchemes.h"

#include <optional>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Null and empty both become "", so the comparisons in SaveAll work on plain strings.
std::string Text(const Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsText(); }

}  // namespace

frmTextSchemeForm::frmTextSchemeForm() : DetailForm("frmTextScheme", "Text Schemes") {
  width = 9600;
  height = 7200;
  AddLabel("labSchemeNo", "Scheme:");
  BoundControl& description = AddText("txtSchemeDescription", "Description:", 150);
  description.frame = "Frame1";
  BoundControl& grid = AddCheckList("ug1", "");
  grid.headers = {{"Tag", 0.2}, {"Text", 32.0 / 50}};
  grid.fontName = "Tahoma";
  grid.fontSize = 10;
  // A text of its own is typed only once its default is given up.
  grid.onCellBegin = [this](int entry, int column) {
    if (column != 1) return false;
    if (Control("ug1")->entries[static_cast<size_t>(entry)].ticked) {
      Prompt().Box("Clear Default box before editing!", MB_OKCANCEL | MB_ICONEXCLAMATION);
      return false;
    }
    return true;
  };
  // An empty result accepts the text; anything else is the reason for refusing it. The text goes
  // into the entry alone and Texts keeps the loaded one, which is the difference SaveAll looks
  // for.
  grid.onCellEdit = [this](int entry, int column, const std::string& text) -> std::string {
    if (!Editable) return "scheme 0 holds the defaults: it is read-only";
    if (column != 1) return "only a text is typed";
    CheckListEntry& e = Control("ug1")->entries[static_cast<size_t>(entry)];
    if (e.ticked) return "the text uses its default";
    e.columns[1] = text;
    return {};
  };
  grid.onClick = [this] { ShowHint(Control("ug1")->selectedEntry); };
  AddLabel("labDescHeader", "").visible = false;
  AddLabel("labDescription", "").visible = false;
  AddCommandBar();
  DisableNewAndDelete();
  // CmdRestore and CmdCancel do nothing in this form, so their buttons are off.
  for (BoundControl* b : cmdCommands)
    if (b && (b->tip == "restore" || b->tip == "cancel")) b->enabled = false;
}

// The scheme is tested in the join and not in a WHERE, which would drop the texts that have no
// line in this scheme. With default "Total" and no line, the row gives "Total" and UseDefault 1;
// with a line "Sum" it gives "Sum" and 0. An empty text in a line is not null, so it counts as the
// scheme's own.
std::string frmTextSchemeForm::SchemeQuery(int16_t scheme) {
  std::string q = "SELECT FlexTextHdrs.[TextName], [Description], ";
  q += "ISNULL(FlexTextLines.Text, FlexTextHdrs.[Default]) AS Text, ";
  q += "(CASE WHEN FlexTextLines.Text IS NULL THEN 1 ELSE 0 END) AS UseDefault, ";
  q += "FlexTextHdrs.[Default] AS [Default] ";
  q += "FROM FlexTextHdrs ";
  q += "LEFT OUTER JOIN ";
  q += "FlexTextLines On FlexTextHdrs.TextName=FlexTextLines.TextName ";
  q += "AND FlexTextLines.SchemeNo=";
  q += std::to_string(scheme);
  q += " ORDER BY FlexTextHdrs.[TextName]";
  return q;
}

void frmTextSchemeForm::DetailShowScheme(ado::Recordset& rs) {
  DetailShowScheme(static_cast<int16_t>(rs.Get("Scheme no.").AsI4()), Text(rs.Get("Description")));
}

// SchemeNo must be set before DetailShow0, which queries by it. StoredDescription is what SaveAll
// later compares the typed description with.
void frmTextSchemeForm::DetailShowScheme(int16_t scheme, const std::string& description) {
  SchemeNo = scheme;
  StoredDescription = description;
  C("labSchemeNo").SetText(std::to_string(scheme));
  C("txtSchemeDescription").SetText(description);
  Editable = scheme > 0;
  C("txtSchemeDescription").enabled = Editable;
  C("ug1").enabled = Editable;
  DetailShow0();
}

// Texts and the grid entries are filled in step, so that one index means the same text in both. If
// reading fails, the rows read so far stay and the failure is only logged.
void frmTextSchemeForm::DetailShow0() {
  Texts.clear();
  BoundControl& grid = C("ug1");
  grid.entries.clear();
  try {
    ado::Recordset rs;
    rs.Open(SchemeQuery(SchemeNo), *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Loaded t{Text(rs.Get("TextName")), Text(rs.Get("Text")), Text(rs.Get("Description")), Text(rs.Get("Default")),
               rs.Get("UseDefault").AsI4() != 0};
      // Must come before the next line, which moves t away.
      grid.entries.push_back({t.name, {t.name, t.text}, t.useDefault});
      Texts.push_back(std::move(t));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmTextScheme %d: %s", SchemeNo, e.what());
  }
  grid.selectedEntry = -1;
  grid.Show();
  ShowAll();
}

// An index outside Texts, such as the -1 of no selection, hides both labels. The default shown is
// the one loaded, whatever has been typed since.
void frmTextSchemeForm::ShowHint(int entry) {
  const bool shown = entry >= 0 && entry < static_cast<int>(Texts.size());
  if (shown) {
    const Loaded& t = Texts[static_cast<size_t>(entry)];
    C("labDescHeader").SetText(t.name + ": default is '" + t.defaultText + "'");
    C("labDescription").SetText(t.description);
  }
  C("labDescHeader").visible = C("labDescription").visible = shown;
  ShowAll();
}

// Deletes nothing; it only puts the table's TabOp back to "update".
void frmTextSchemeForm::CmdDelete() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
}

void frmTextSchemeForm::CmdUpdate() {
  clsDBTable* t = CurrentTable();
  if (t) t->SetTabOp("update");
  // Scheme 0, or a table that refuses the permission, skips the save; the row is shown again
  // either way.
  if (Editable && (!t || t->IsAllowed(2))) SaveAll();
  RowReShow();
}

bool frmTextSchemeForm::SaveAll() {
  brenlo::sql::Connection& sql = Module1().SharedConnection->Sql();
  const std::string file = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilFlexTextLines.SQL";
  // Opened on the first change of this save, closed at its end.
  std::optional<ScriptBlock> script;
  // The script is opened by the first entry, so a save without changes opens none.
  auto entry = [&](int table, int op, intptr_t k1, intptr_t k2) {
    if (!script) script.emplace(file);
    script->Entry(table, op, k1, k2, 0);
  };
  const Variant scheme = Variant::FromI4(SchemeNo);
  bool saved = false;
  const std::vector<CheckListEntry>& rows = C("ug1").entries;
  // Each text is saved on its own, so a refused one does not undo those before it.
  for (size_t i = 0; i < rows.size() && i < Texts.size(); ++i) {
    const CheckListEntry& now = rows[i];
    const Loaded& was = Texts[i];
    const std::string& name = was.name;   // the name as loaded, whatever the row shows
    const std::string text = now.columns.size() > 1 ? now.columns[1] : std::string();
    // Names the statement that was running when a failure came. At 0 none had been chosen, and the
    // failure is logged without a box.
    int step = 0;
    try {
      // Tick taken away: the scheme gets a line of its own, even if the text still equals the
      // default. A tick newly set deletes that line, and an unchanged tick leaves only the text to
      // compare. The script entries carry 1 for the insert, -1 for the delete and 0 for the
      // update.
      if (now.ticked != was.useDefault && !now.ticked) {
        step = 10;
        sql.ExecuteBound("INSERT INTO FlexTextLines (TextName, SchemeNo, Text) VALUES (?, ?, ?)",
                         {Variant::FromText(name), scheme, Variant::FromText(text)});
        entry(32, 1, SchemeNo, reinterpret_cast<intptr_t>(name.c_str()));
      } else if (now.ticked != was.useDefault) {
        step = 20;
        sql.ExecuteBound("DELETE FROM FlexTextLines WHERE [SchemeNo]=? AND [TextName]=?", {scheme, Variant::FromText(name)});
        entry(32, -1, SchemeNo, reinterpret_cast<intptr_t>(name.c_str()));
      } else if (text != was.text) {
        step = 30;
        // No row of its own (its default given up and taken back before this save): nothing to write.
        if (sql.ExecuteBound("UPDATE FlexTextLines SET [Text]=? WHERE [SchemeNo]=? AND [TextName]=?",
                             {Variant::FromText(text), scheme, Variant::FromText(name)}) == 0)
          continue;
        entry(32, 0, SchemeNo, reinterpret_cast<intptr_t>(name.c_str()));
      } else {
        continue;
      }
      saved = true;
    } catch (const std::exception& e) {
      LogPrintf("frmTextScheme.SaveAll %d %s: %s", step, name.c_str(), e.what());
      if (step != 0)
        Prompt().Box("frmTextScheme.SaveAll " + std::to_string(step) + ":" + e.what(), MB_OKCANCEL | MB_ICONEXCLAMATION);
    }
  }
  const std::string description = C("txtSchemeDescription").text;
  // A changed description does not set saved, so it neither reloads the texts nor counts in the
  // result. StoredDescription moves on only if a row was updated; otherwise the next save tries
  // again.
  if (description != StoredDescription) {
    try {
      if (sql.ExecuteBound("UPDATE SysValues SET [sValue]=? WHERE [FieldName]='TextScheme' AND [FieldIndex]=?",
                           {Variant::FromText(description), scheme}) > 0) {
        StoredDescription = description;
        static const char kName[] = "TextScheme";
        // Here the name is the first key and the scheme the second, the reverse of the text
        // entries above.
        entry(25, 0, reinterpret_cast<intptr_t>(kName), SchemeNo);
      }
    } catch (const std::exception& e) {
      LogPrintf("frmTextScheme.SaveAll description: %s", e.what());
    }
  }
  // Closed before DetailShow0 clears Texts, since the entries were given the addresses of its
  // names.
  script.reset();
  // With nothing saved there is no reload, so refused texts stay in the grid as typed.
  if (saved) DetailShow0();
  return saved;
}

clsTextSchemes::~clsTextSchemes() {
  // The window is hidden while the form still exists; form_ is destroyed after this body.
  if (form_) ShowDetailWindow(*form_, false);
}

// Made on first use; Hide, ATabClose and the destructor test form_ directly so as not to create
// it.
frmTextSchemeForm& clsTextSchemes::Form() {
  if (!form_) form_ = std::make_unique<frmTextSchemeForm>();
  return *form_;
}

// DetailShowScheme reads both aliases from the grid row, so they must match there. Negative
// indexes are left out.
std::string clsTextSchemes::ListQuery() {
  return "SELECT FieldIndex AS [Scheme no.], [sValue] AS [Description] FROM SysValues WHERE [FieldName]='TextScheme' "
         "AND [FieldIndex] >= 0 ORDER BY [Scheme no.]";
}

void clsTextSchemes::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, ListQuery());
}

void clsTextSchemes::ListViewAdjust() {
  if (MainFrame* f = Frame()) f->GridKeyColumns(0, "Scheme no.");
}

void clsTextSchemes::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  try {
    if (!rs.IsOpen() || rs.IsEOF() || rs.IsBOF()) return;
    frmTextSchemeForm& f = Form();
    ShowDetailWindow(f, true);
    f.DetailShowScheme(rs);
  } catch (const std::exception& e) {
    LogPrintf("clsTextSchemes DetailShow: %s", e.what());
  }
}

void clsTextSchemes::Hide() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsTextSchemes::ATabClose() {
  Prompt().PromptUnload();
  if (form_) form_->UnloadForClose();
}

}  // namespace brenlo::manager
