// Saving and deleting the list of the key-list editor: the header and every button row in one
// transaction, then the change entries into "\QuilLists.SQL" and the new pictures into the image
// folders.
#include <algorithm>

#include "manager/lists/frmList2005.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Chooses how SetIfDiffers compares: as 64-bit integers, as text or as booleans.
enum ColumnKind { kNumber, kText, kBit };

// Writes the column only when its value differs, so an untouched row needs no update and no script
// entry. A stored null or empty value always counts as different, even from an empty text.
bool SetIfDiffers(ado::Recordset& row, const char* column, const Variant& value, ColumnKind kind) {
  const Variant now = row.Get(column);
  bool differs = true;
  if (!now.IsNull() && !now.IsEmpty()) {
    if (kind == kNumber) differs = now.AsI8() != value.AsI8();
    else if (kind == kText) differs = now.AsText() != value.AsText();
    else differs = now.AsBool() != value.AsBool();
  }
  if (differs) row.Put(column, value);
  return differs;
}

// One line of the change script: a statement, or a row entry of the database library.
struct ScriptLine {
  std::string sql;
  // Used when sql is empty. SaveList puts 22 in table for the header and 23 for a button; op is 1
  // for an added row and 0 for a changed one. The keys are the list number, then page and button,
  // which stay 0 for a header.
  int table = 0, op = 0;
  intptr_t k1 = 0, k2 = 0, k3 = 0;
};

std::string ScriptPath() { return (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilLists.SQL"; }

// The lines are written in the order they were collected, which matters when a DELETE precedes the
// rows that replace it.
void WriteScript(const std::vector<ScriptLine>& lines) {
  ScriptBlock block(ScriptPath(), false);
  for (const ScriptLine& l : lines) {
    if (!l.sql.empty()) block.Statement(l.sql);
    else block.Entry(l.table, l.op, l.k1, l.k2, l.k3);
  }
}

// A picture's file name is a plain name: never a path into another folder.
bool PlainFileName(const std::string& name) {
  // "cola.bmp" passes; "..\cola.bmp", "C:cola.bmp" and an empty name do not.
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

// A path beginning with a slash is already a disk path and is used as it stands; any other goes
// through the path mapping.
std::string DiskPath(const std::string& path) { return !path.empty() && path[0] == '/' ? path : brenlo::paths::Map(path); }

struct PictureCopy {
  std::string source, image;
};

// A failed picture does not stop the others: each failure is logged and a single message follows
// at the end. SaveList calls this after its commit, so the list stays saved even when a copy
// fails.
void CopyPictures(const std::vector<PictureCopy>& copies) {
  bool failed = false;
  for (const PictureCopy& c : copies) {
    if (!PlainFileName(c.image)) {
      LogPrintf("list picture %s not copied: not a plain file name", c.image.c_str());
      failed = true;
      continue;
    }
    for (const std::string& folder : {Session()->ImgTarget(), Session()->ImgUseFolder()}) {
      if (folder.empty()) continue;
      const std::string to = DiskPath(folder + "\\" + c.image);
      brenlo::paths::MakeDirs(DiskPath(folder));
      if (!brenlo::file::CopyFileReplacing(DiskPath(c.source), to)) {
        LogPrintf("list picture %s not copied to %s", c.source.c_str(), to.c_str());
        failed = true;
      }
    }
  }
  if (failed) Prompt().Box("A button picture could not be copied to the image folders", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Copies by field name and writes only what differs as text; two nulls count as equal. The target
// is left with its edits pending, so the caller has to call Update or CancelUpdate.
bool frmList2005::CopyHeaderToRecord(ado::Recordset& target, ado::Recordset& header) {
  bool changed = false;
  for (int i = 0; i < header.FieldCount(); ++i) {
    const ado::Field& f = header.Fields(i);
    const Variant stored = target.Get(f.Name);
    const bool emptyNow = stored.IsNull() || stored.IsEmpty();
    if (!emptyNow && stored.AsText() == f.Value.AsText()) continue;
    if (emptyNow && (f.Value.IsNull() || f.Value.IsEmpty())) continue;
    target.Put(f.Name, f.Value);
    changed = true;
  }
  return changed;
}

// Fills the current row from one button and tells whether anything changed; the caller then
// updates or cancels the row. With fresh, for a row just added, every column is written without
// comparing.
bool frmList2005::ItemToRecord(ado::Recordset& row, int page, int button, bool fresh) {
  const ListButton& b = List.Item(page, button);
  bool changed = false;
  auto set = [&](const char* column, const Variant& v, ColumnKind kind) {
    if (fresh) row.Put(column, v);
    changed |= fresh || SetIfDiffers(row, column, v, kind);
  };
  auto number = [&](const char* column, int64_t v) { set(column, Variant::FromI8(v), kNumber); };
  number("ListNo", EditListNo);
  number("PageNo", page);
  number("ItemNo", button);
  number("FuncType", b.FuncType);
  number("FuncValue", b.FuncValue);
  const Variant storedText = row.Get("ItemText");
  const std::string padded = PadTextLines(b.ItemText);
  // Both texts are brought to the same padded form before comparing, so a difference in line
  // padding alone does not mark the button as changed.
  if (fresh || storedText.IsNull() || storedText.IsEmpty() || PadTextLines(TextFromStored(storedText.AsText())) != padded) {
    row.Put("ItemText", Variant::FromText(TextToStored(padded)));
    changed = true;
  }
  number("Foreground", b.Foreground);
  number("Background", b.Background);
  set("FontSpecifier", Variant::FromText(MakeFontSpecifier(b.FontSize, b.Bold)), kText);
  number("mx", b.mx);
  number("my", b.my);
  number("AlignmentV", b.AlignmentV);
  number("AlignmentH", b.AlignmentH);
  set("Image", Variant::FromText(b.Image), kText);
  number("ImageScale", b.ImageScale);
  set("HideText", Variant::FromI4(b.HideText ? 1 : 0), kBit);
  set("TextDefaultOnly", Variant::FromI4(b.TextDefaultOnly ? 1 : 0), kBit);
  return changed;
}

// With checkOnly it only answers whether a save would change something: it opens no transaction,
// cancels pending edits and stops at the first difference. Otherwise true means that something was
// written. False can mean no change or an error, and SaveFailed tells these apart once the
// database work has begun.
bool frmList2005::SaveList(bool checkOnly) {
  SaveFailed = false;
  if (!HeaderRow || !Module1().SharedConnection) return false;
  try {
    // A flush that fails is logged and the save goes on with the values the form holds.
    binder.Flush();
  } catch (const std::exception& e) {
    LogPrintf("SaveList: %s", e.what());
  }
  ado::Connection& conn = *Module1().SharedConnection;
  const std::string n = std::to_string(EditListNo);
  std::vector<ScriptLine> script;
  std::vector<PictureCopy> pictures;
  bool changed = false;
  if (!checkOnly) conn.Sql().BeginTrans();
  try {
    ado::Recordset hdr;
    hdr.Open("SELECT * FROM ListHdrs WHERE ListNo=" + n, conn, ado::adOpenStatic, ado::adLockOptimistic);
    const bool headerNew = hdr.IsEOF();
    if (headerNew) hdr.AddNew();
    bool shapeChanged = false;
    // Compared before CopyHeaderToRecord overwrites the stored values, after which the old shape
    // could no longer be seen. A new header has no stored shape, so it counts as changed too.
    for (const char* col : {"NPages", "Rows", "Cols"}) {
      const Variant stored = hdr.Get(col);
      if (stored.IsNull() || stored.IsEmpty() || stored.AsText() != HeaderRow->Get(col).AsText()) shapeChanged = true;
    }
    const bool headerChanged = CopyHeaderToRecord(hdr, *HeaderRow);
    if (headerChanged) {
      if (checkOnly) {
        hdr.CancelUpdate();
        return true;
      }
      hdr.Update();
      changed = true;
    }
    hdr.Close();
    if (headerNew) script.push_back({{}, 22, 1, EditListNo, 0, 0});
    else if (headerChanged) script.push_back({{}, 22, 0, EditListNo, 0, 0});
    // Button numbers depend on the shape: going from 5 columns to 4 moves button 6 from the first
    // to the second place of row 2. All stored rows are therefore deleted, and the loop below adds
    // every button again. The DELETE enters the script ahead of those additions.
    if (shapeChanged && !checkOnly) {
      const std::string del = "DELETE FROM ListItems WHERE ListNo=" + n;
      script.push_back({del});
      conn.Execute(del);
    }
    ado::Recordset stored, added;
    stored.Open("SELECT * FROM ListItems WHERE ListNo=" + n + " ORDER BY ListNo, PageNo, ItemNo", conn, ado::adOpenStatic,
                ado::adLockOptimistic);
    // The condition matches no row; this recordset exists only to take new ones.
    added.Open("SELECT * FROM ListItems WHERE 1=0", conn, ado::adOpenDynamic, ado::adLockOptimistic);
    bool stop = false;
    // Walks the buttons in step with the stored rows, which is why the query sorts by page and
    // item. If page 1 holds items 1 and 3, button 1 updates the first row, button 2 is added
    // because the next row is item 3, and button 3 updates that row.
    for (int p = 1; p <= List.NPages && !stop; ++p) {
      for (int b = 1; b <= List.Buttons() && !stop; ++b) {
        if (!stored.IsEOF() && stored.Get("PageNo").AsI4() <= p && stored.Get("ItemNo").AsI4() <= b) {
          if (ItemToRecord(stored, p, b)) {
            changed = true;
            if (checkOnly) {
              // The comparison has already put new values into the row, so they are discarded
              // before leaving.
              stored.CancelUpdate();
              stop = true;
              break;
            }
            stored.Update();
            script.push_back({{}, 23, 0, EditListNo, p, b});
          }
          stored.MoveNext();
        } else {
          changed = true;
          if (checkOnly) {
            stop = true;
            break;
          }
          added.AddNew();
          ItemToRecord(added, p, b, true);
          added.Update();
          script.push_back({{}, 23, 1, EditListNo, p, b});
        }
        const ListButton& button = List.Item(p, b);
        const std::string source(brenlo::text::TrimBlanks(button.ImageSource));
        if (changed && !source.empty()) pictures.push_back({source, button.Image});
      }
      while (!stop && !stored.IsEOF() && stored.Get("PageNo").AsI4() < p + 1) stored.MoveNext();
    }
    stored.Close();
    added.Close();
    // The script and the pictures come after the commit, so a save that is rolled back leaves
    // neither script lines nor copied files behind.
    if (!checkOnly) conn.Sql().CommitTrans();
  } catch (const std::exception& e) {
    if (!checkOnly) {
      // An error in the rollback itself is swallowed, so that the user is shown the one that
      // caused it.
      try {
        conn.Sql().RollbackTrans();
      } catch (const std::exception&) {
      }
    }
    SaveFailed = true;
    LogPrintf("SaveList %s: %s", n.c_str(), e.what());
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  WriteScript(script);
  CopyPictures(pictures);
  return changed;
}

// Header and buttons go in one transaction, and the same two statements are written to the script
// once it has committed. After an error nothing is scripted and ListLoaded keeps its value.
bool frmList2005::DeleteList() {
  ado::Connection& conn = *Module1().SharedConnection;
  const std::string n = std::to_string(EditListNo);
  const std::string headers = "DELETE FROM ListHdrs WHERE ListNo=" + n, items = "DELETE FROM ListItems WHERE ListNo=" + n;
  conn.Sql().BeginTrans();
  try {
    conn.Execute(headers);
    conn.Execute(items);
    conn.Sql().CommitTrans();
  } catch (const std::exception& e) {
    try {
      conn.Sql().RollbackTrans();
    } catch (const std::exception&) {
    }
    LogPrintf("DeleteList %s: %s", n.c_str(), e.what());
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The tills lose the list too.
  WriteScript({{headers}, {items}});
  // From here OpenPreview and CloseMe no longer try to remove the list's panel.
  ListLoaded = false;
  return true;
}

}  // namespace brenlo::manager
