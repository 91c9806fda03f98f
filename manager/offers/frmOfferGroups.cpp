// The offer group editor: its trees' load, the commands, new groups, renaming and the save.
#include "manager/offers/frmOfferGroups.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "manager/offers/OfferTree.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// The limit applies to the name alone, after LabelEdited has cut off the number prefix, and counts
// the bytes of the string.
constexpr size_t kGroupNameMax = 30;
// The order in which a group's kind nodes are added. Kinds 2 and 5 stand together because both
// name departments.
constexpr int kKindOrder[5] = {1, 2, 5, 3, 4};

// A null or empty column reads as "", so callers can build keys and labels without testing for
// null first.
std::string OfferGroupsTrimmed(const Variant& v) {
  return v.IsNull() || v.IsEmpty() ? std::string() : std::string(brenlo::text::TrimBlanks(v.AsText()));
}

// Extends a group's key to that of a kind node: "OG#N5#" with kind 1 gives "OG#N5#T1#".
// NodeKeyParse reads the same form back, so the two must change together.
std::string KindKey(const std::string& groupKey, int kind) {
  std::string k = groupKey;
  k += 'T';
  k += std::to_string(kind);
  k += '#';
  return k;
}

// The shown text of a loaded entry: "1001 Soup", "Dept 7 Starters", "Group 2 Wines".
std::string EntryText(int kind, const std::string& id, const Variant& found, const Variant& name) {
  // Kinds 1 and 4 name products and get no word before the number.
  std::string text = kind == 2 || kind == 5 ? "Dept " : kind == 3 ? "Group " : "";
  text += id;
  text += ' ';
  // found is the key column of the joined table, null when the join met no row. Such an entry
  // still shows, as "1001 unknown", so it can be seen and removed; a row that exists but has no
  // name shows just its number.
  if (found.IsNull() || found.IsEmpty()) text += "unknown";
  else if (!name.IsNull()) text += brenlo::text::TrimRight(name.AsText());
  return text;
}

// The group number of a group node's key "OG#N12#" ("" when it is none).
std::string GroupNumberText(const std::string& key) {
  // Six characters are the shortest group key, "OG#N5#". In "OG#N12#" the search from 4 finds the
  // mark at 6 and cuts out "12". A kind node's key "OG#N12#T1#" gives "12" as well, so a caller
  // that wants group nodes alone has to rule those out itself.
  if (key.size() < 6 || key.compare(0, 4, "OG#N") != 0) return {};
  const size_t end = key.find('#', 4);
  return end == std::string::npos ? std::string() : key.substr(4, end - 4);
}

// Without a session every operation is refused.
bool Permitted(int op) { return Session() && Session()->IsAllowed("Mix&Match", op); }

}  // namespace

// Splits a key at its '#' marks and sorts the parts by their first letter: "IT#N5#T1#I1001#" gives
// kind "IT#", group 5, type 1 and id "1001". Parts that are absent leave 0 or "", so callers check
// for those. "Top", "Products" and the category keys "#C3#" return false. The id stays text
// because product numbers can be far longer than 16 bits hold.
bool NodeKeyParse(const std::string& key, std::string& kind, int16_t& group, int16_t& type, std::string& id) {
  kind.clear();
  group = type = 0;
  id.clear();
  if (key.size() < 3) return false;
  kind = key.substr(0, 3);
  if (kind != "IT#" && kind != "OG#" && kind != "ID#") return false;
  size_t at = 3;
  while (at < key.size()) {
    const size_t end = key.find('#', at);
    const std::string part = key.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!part.empty()) {
      std::string digits;
      // Reading stops at the first character that is no digit, so the id handed out consists of
      // digits or is empty.
      for (size_t i = 1; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) digits += part[i];
      long long v = 0;
      if (part[0] == 'N' && brenlo::text::ParseInt(digits, v)) group = static_cast<int16_t>(v);
      else if (part[0] == 'T' && brenlo::text::ParseInt(digits, v)) type = static_cast<int16_t>(v);
      else if (part[0] == 'I') id = digits;
    }
    // A last part without its closing mark has been read by now; there is nothing after it.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return true;
}

// AddCommandBar has to run before the loop over cmdCommands and before SetDirty, which both look
// for the buttons by their tip. The trees are filled before SetDirty(false), so the form starts
// with Undo disabled.
frmOfferGroupsForm::frmOfferGroupsForm()
    : DetailForm("frmOfferGroups", "Offer Groups"),
      Label1(AddLabel("Label1", "Drag and drop into desired group")),
      Command1(AddButton("Command1", "")) {
  width = 9600;
  height = 7200;
  AddCommandBar();
  Command1.onClick = [this] { FromScanner("2020"); };
  sst1.multiSelect = sst2.multiSelect = true;
  sst1.dropTarget = true;
  sst1.onMouseDown = [this](const std::string& key, int button, int shift) { Sst1MouseDown(key, button, shift); };
  // A plain left press selects the node under the mouse. With Shift or Ctrl held, or when the tree
  // reports its selection as kept, the selection is left alone so that several nodes can be
  // dragged together.
  sst2.onMouseDown = [this](const std::string& key, int button, int shift) {
    if (!sst2.Node(key)) return;
    DragSource = 2;
    if (button == DragTree::kLeft && !sst2.SelectionKept() && !(shift & (DragTree::kShift | DragTree::kCtrl))) sst2.Select(key);
  };
  // A release ends the drag state of both trees; onDrop ignores a drop that arrives with
  // DragSource 0.
  sst1.onMouseUp = sst2.onMouseUp = [this] { DragSource = 0; };
  // Only group and kind nodes are highlighted as a drop's target.
  sst1.onDragOver = [](const std::string& key) { return key.compare(0, 2, "OG") == 0; };
  sst1.onDrop = [this](const std::string&, const std::string& key) {
    if (key.empty() || DragSource == 0) return;
    const int16_t source = DragSource;
    const DragTree& from = source == 2 ? sst2 : sst1;
    // The nodes are copied out of the tree first, since DropNodes adds to sst1, which may be the
    // very tree they come from, and also shortens the list it is given.
    std::vector<DragTreeNode> nodes;
    for (const std::string& k : from.Selection())
      if (const DragTreeNode* n = from.Node(k)) nodes.push_back(*n);
    DropNodes(key, nodes);
    // A move inside the offer-group tree: the entries that added a node are removed where they were;
    // one dropped where it stands, or on a key the target holds already, stays.
    if (source == 1)
      for (const std::string& k : movedFrom_) sst1.Remove(k);
    // Emptied after drops from sst2 too, so that a later move inside sst1 cannot remove keys left
    // over from an earlier drop.
    movedFrom_.clear();
    DragSource = 0;
    if (changed) changed();
  };
  sst1.onLabelEdited = [this](const std::string& key, const std::string& text) { LabelEdited(key, text); };
  // The pop-up menu of the offer-group tree.
  sstb = {{"ID_ItemNew", "New"},   {"ID_ItemRename", "Rename"}, {"", ""},
          {"ID_ItemCut", "Cut"},   {"ID_ItemCopy", "Copy"},     {"ID_ItemPaste", "Paste"},
          {"ID_ItemDelete", "Delete"}};
  TreesLoad();
  // Restore and delete do nothing in this form, so their buttons are hidden; cancel reloads both
  // trees and is therefore captioned Undo.
  for (BoundControl* b : cmdCommands) {
    if (b->tip == "restore" || b->tip == "delete") b->visible = false;
    if (b->tip == "cancel") b->caption = "&Undo";
  }
  SetDirty(false);
  SetLoaded(true);
}

frmOfferGroupsForm::~frmOfferGroupsForm() = default;

// Keeps the flag and the Undo button in step, so Dirty should be changed through here and not set
// directly. The window's changed callback runs even when the flag keeps its value.
void frmOfferGroupsForm::SetDirty(bool flag) {
  Dirty = flag;
  for (BoundControl* b : cmdCommands)
    if (b && b->tip == "cancel") b->enabled = flag;
  if (changed) changed();
}

// The label is the number, a blank and the name, "5 Wines"; LabelEdited and SaveTree both rely on
// that blank. All five kind nodes are added even when they stay empty, because entries can be put
// only under a kind node that exists.
void frmOfferGroupsForm::AddGroupNode(const std::string& g, const std::string& name) {
  const std::string key = OfferGroupKey(g);
  sst1.Add("Top", key, g + " " + name, true);
  for (int kind : kKindOrder) sst1.Add(key, KindKey(key, kind), OfferKindText(kind));
}

// Rebuilds both trees from the database and drops whatever was edited in them. Dirty is not
// touched, so the caller resets it. Parents are added before their children throughout: groups
// with their kind nodes first, then the entries.
void frmOfferGroupsForm::TreesLoad() {
  BusyCursor busy;
  sst1.Clear();
  sst1.Add("", "Top", "Offer Groups");
  sst1.Expand("Top");
  sst2.Clear();
  try {
    ado::Connection& c = *Module1().SharedConnection;
    ado::Recordset groups;
    groups.Open("SELECT OfferGroupID, OfferGroupName FROM OfferGroups ORDER BY OfferGroupID", c, ado::adOpenStatic,
                ado::adLockReadOnly);
    for (; !groups.IsEOF(); groups.MoveNext())
      AddGroupNode(OfferGroupsTrimmed(groups.Get(0)), OfferGroupsTrimmed(groups.Get(1)));
    // Every entry with what it names, in one pass: a found marker and the name of its product,
    // department or group.
    ado::Recordset entries;
    // Each join also tests the entry's kind, so number 7 of kind 2 is looked up in Depts and not
    // in Products or Groups. The left joins keep entries whose product, department or group no
    // longer exists.
    entries.Open(
        "SELECT e.OfferGroupID, e.OfferGroupType, e.ID, p.PLU, p.Description, d.DptNo, d.Name, r.GrpNo, r.Name "
        "FROM OfferGroupEntries e "
        "LEFT JOIN Products p ON e.OfferGroupType IN (1, 4) AND p.PLU = e.ID "
        "LEFT JOIN Depts d ON e.OfferGroupType IN (2, 5) AND d.DptNo = e.ID "
        "LEFT JOIN Groups r ON e.OfferGroupType = 3 AND r.GrpNo = e.ID "
        "ORDER BY e.OfferGroupID, e.OfferGroupType, e.ID",
        c, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !entries.IsEOF(); entries.MoveNext()) {
      const std::string g = OfferGroupsTrimmed(entries.Get(0)), t = OfferGroupsTrimmed(entries.Get(1)),
                        n = OfferGroupsTrimmed(entries.Get(2));
      long long kind = 0;
      // There is no kind node to hold such an entry. It stays in the table, and SaveTree passes
      // over it by the same test.
      if (!brenlo::text::ParseInt(t, kind) || OfferKindText(static_cast<int>(kind)).empty()) {
        LogPrintf("frmOfferGroups: group %s holds an entry of kind %s, not shown", g.c_str(), t.c_str());
        continue;
      }
      // The position of the found marker, with the name in the column after it: 3 and 4 for
      // products, 5 and 6 for departments, 7 and 8 for groups.
      const int at = kind == 1 || kind == 4 ? 3 : kind == 3 ? 7 : 5;
      sst1.Add(KindKey(OfferGroupKey(g), static_cast<int>(kind)), OfferEntryKey(g, t, n),
               EntryText(static_cast<int>(kind), n, entries.Get(at), entries.Get(at + 1)));
    }
    sst2.Add("", "Products", "Products", true);
    sst2.Add("", "Departments", "Departments", true);
    sst2.Add("", "Groups", "Groups", true);
    // The categories with their products: category c holds the products of ProdCat c - 1.
    ado::Recordset products;
    // The product conditions stand in the join and not in the WHERE, so a category without
    // matching products still returns one row and gets its node. FieldIndex 1 collects the
    // products with ProdCat 0.
    products.Open(
        "SELECT s.FieldIndex, s.sValue, p.PLU, p.Description FROM SysValues s "
        "LEFT JOIN Products p ON p.ProdCat = s.FieldIndex - 1 AND p.PLU < 99999999999999 AND p.ProdType <> 90 "
        "WHERE s.FieldName = 'Category' AND s.sValue <> '' AND s.FieldIndex <= 99 ORDER BY s.FieldIndex, p.PLU",
        c, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !products.IsEOF(); products.MoveNext()) {
      const std::string cat = "#C" + OfferGroupsTrimmed(products.Get(0)) + "#";
      // The category repeats on each of its product rows; the first one creates the node.
      if (!sst2.Node(cat)) sst2.Add("Products", cat, products.Get(1).IsNull() ? std::string() : products.Get(1).AsText());
      // The single row of an empty category: its node is made, and there is no product to add.
      if (products.Get(2).IsNull()) continue;
      const std::string plu = OfferGroupsTrimmed(products.Get(2));
      const Variant d = products.Get(3);
      // Products are offered as kind 1, the kind they take when dropped on a group node rather
      // than on one of its kinds.
      sst2.Add(cat, "ID#T1#I" + plu + "#", plu + " " + (d.IsNull() ? std::string() : d.AsText()));
    }
    // Departments and groups differ just in table, key column, root node and kind, giving keys
    // such as "ID#T2#I7#". The names joined into the SQL are the literals of this list, and rows
    // numbered 0 or less are left out.
    for (const auto& [table, key, root, kind] :
         {std::tuple{"Depts", "DptNo", "Departments", "2"}, std::tuple{"Groups", "GrpNo", "Groups", "3"}}) {
      ado::Recordset rows;
      rows.Open(std::string("SELECT ") + key + ", Name FROM " + table + " WHERE " + key + ">0 ORDER BY " + key, c,
                ado::adOpenStatic, ado::adLockReadOnly);
      for (; !rows.IsEOF(); rows.MoveNext()) {
        const std::string n = OfferGroupsTrimmed(rows.Get(0));
        const Variant name = rows.Get(1);
        sst2.Add(root, std::string("ID#T") + kind + "#I" + n + "#", n + " " + (name.IsNull() ? std::string() : name.AsText()));
      }
    }
  } catch (const std::exception& e) {
    LogPrintf("frmOfferGroups TreesLoad: %s", e.what());
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
  // Runs after a failed load too, so the window shows what the trees now hold. The callbacks may
  // be unset when no window is attached.
  if (sst1.repaint) sst1.repaint();
  if (sst2.repaint) sst2.repaint();
}

// With nothing changed there is neither a question nor a reload.
void frmOfferGroupsForm::CmdCancel() {
  if (!Dirty) return;
  if (Prompt().Box("Abandon changes?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  TreesLoad();
  SetDirty(false);
}

// The group is made in the tree alone; its row is written by SaveTree. The number is turned into
// text without leading zeros, so it gives the same key as a loaded group and the duplicate test
// works.
void frmOfferGroupsForm::NewGroup() {
  const int16_t n = Prompt().AskNumber("Offer Group number", 3);
  if (n < 1) return;
  const std::string g = std::to_string(n);
  if (sst1.Node(OfferGroupKey(g))) {
    Prompt().Box("Offer Group " + g + " already exists", MB_OK);
    return;
  }
  AddGroupNode(g, "New Offer Group");
  // RenameGroup works on the selected node, so the new group must be selected first.
  sst1.Select(OfferGroupKey(g));
  RenameGroup();
}

void frmOfferGroupsForm::RenameGroup() {
  const std::string key = sst1.Selected();
  // Rules out "Top" and entries, which have no group number here, and kind nodes, whose key has a
  // T part.
  if (GroupNumberText(key).empty() || key.find('T') != std::string::npos) return;
  // LabelEdited accepts the end of an edit for this key alone.
  renameNode_ = key;
  // The on-screen keyboard for the label's typing, as a text box's focus brings it.
  TextFocus(true);
  sst1.StartLabelEdit(key);
}

// The number may be kept or left out while typing. For group 12, "12 Beers" is taken as it stands,
// and "Beers" is set back to "12 Beers". The text is measured without the prefix in both cases.
void frmOfferGroupsForm::LabelEdited(const std::string& key, const std::string& text) {
  if (key != renameNode_) return;
  const std::string s = GroupNumberText(key);
  const std::string prefix = s + " ";
  const bool hasPrefix = text.compare(0, prefix.size(), prefix) == 0;
  const std::string name = hasPrefix ? text.substr(prefix.size()) : text;
  if (name.size() > kGroupNameMax) {
    Prompt().Box("Maximum length is 30 characters", MB_OK | MB_ICONEXCLAMATION);
    // The edit starts again with renameNode_ and the on-screen keyboard still in place, so the
    // corrected text comes back through this method.
    sst1.StartLabelEdit(key);
    return;
  }
  renameNode_.clear();
  TextFocus(false);
  // The label keeps the group's number before the name.
  if (!hasPrefix) sst1.SetText(key, prefix + text);
  SetDirty(true);
}

// Compares the tree with the tables and writes the differences: names and new entries first, then
// removed entries, group by group, and whole removed groups at the end. Each write is preceded by
// a look at the stored rows, so saving again after an error does not repeat rows already written.
// Permit 2 is needed even when nothing has changed.
bool frmOfferGroupsForm::SaveTree() {
  if (!Permitted(2)) return false;
  ado::Connection& c = *Module1().SharedConnection;
  brenlo::sql::Connection& sql = c.Sql();
  // What the save will add and remove, for the permits asked before anything is written.
  std::set<int> inTree;
  for (const DragTreeNode* g : sst1.Children("Top")) {
    std::string kind, id;
    int16_t n = 0, t = 0;
    if (NodeKeyParse(g->key, kind, n, t, id) && kind == "OG#") inTree.insert(n);
  }
  std::set<int> stored;
  {
    ado::Recordset rs;
    rs.Open("SELECT OfferGroupID FROM OfferGroups", c, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) stored.insert(rs.Get(0).AsI4());
  }
  bool adds = false, removes = false;
  // With groups 1 and 2 stored and 2 and 3 in the tree, group 3 asks for permit 3 and group 1 for
  // permit 4. Either refusal stops the whole save before the first write.
  for (int g : inTree) adds = adds || !stored.count(g);
  for (int g : stored) removes = removes || !inTree.count(g);
  if ((adds && !Permitted(3)) || (removes && !Permitted(4))) return false;

  OneScriptWarning once;
  std::optional<ScriptBlock> script;
  // The script is opened at the first change, so a save without differences opens none. Later
  // calls reuse the open block.
  const auto open = [&] {
    if (!script) script.emplace((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilOfferGroups.SQL");
  };
  try {
    for (const DragTreeNode* groupNode : sst1.Children("Top")) {
      std::string kind, id;
      int16_t g = 0, t = 0;
      if (!NodeKeyParse(groupNode->key, kind, g, t, id) || kind != "OG#" || g < 1) continue;
      // The name is what follows the first blank: "12 House Wines" gives "House Wines". The
      // group's number comes from the key, not from the label.
      const size_t blank = groupNode->text.find(' ');
      const std::string name(brenlo::text::TrimBlanks(blank == std::string::npos ? groupNode->text : groupNode->text.substr(blank + 1)));
      // An empty result is taken as no row, which means a new group; a null one is a stored group
      // without a name, which is updated.
      const Variant was = sql.QueryValue("SELECT OfferGroupName FROM OfferGroups WHERE OfferGroupID=?", {Variant::FromI4(g)});
      const bool isNew = was.IsEmpty();
      if (isNew) {
        sql.ExecuteBound("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (?, ?)", {Variant::FromI4(g), Variant::FromText(name)});
      } else if (was.IsNull() || was.AsText() != name) {
        sql.ExecuteBound("UPDATE OfferGroups SET OfferGroupName=? WHERE OfferGroupID=?", {Variant::FromText(name), Variant::FromI4(g)});
      }
      // The same condition as for the two writes above, so the group is scripted exactly when its
      // row was written.
      if (isNew || was.IsNull() || was.AsText() != name) {
        open();
        // The second argument tells the change: 1 for a new row, 0 for a changed one and -1 for a
        // removed one. The last argument carries a text's address as an integer, so that text must
        // live until Entry returns.
        script->Entry(27, isNew ? 1 : 0, g, 0, reinterpret_cast<intptr_t>("0"));
      }
      std::set<std::string> seen;
      for (const DragTreeNode* kindNode : sst1.Children(groupNode->key)) {
        int16_t kg = 0, k = 0;
        if (!NodeKeyParse(kindNode->key, kind, kg, k, id) || kind != "OG#" || kg != g) continue;
        for (const DragTreeNode* entry : sst1.Children(kindNode->key)) {
          int16_t eg = 0, ek = 0;
          std::string i;
          // An entry counts only under the group and kind its own key names.
          if (!NodeKeyParse(entry->key, kind, eg, ek, i) || kind != "IT#" || ek != k || eg != g || i.empty()) continue;
          // Noted before the number is parsed, so an entry that cannot be written is not mistaken
          // below for one the user removed.
          seen.insert(entry->key);
          long long value = 0;
          if (!brenlo::text::ParseInt(i, value)) continue;
          // The ID is bound as a 64-bit value, since product numbers of 14 digits do not fit in
          // 32.
          const Variant there = sql.QueryValue("SELECT ID FROM OfferGroupEntries WHERE OfferGroupID=? AND OfferGroupType=? AND ID=?",
                                               {Variant::FromI4(g), Variant::FromI4(k), Variant::FromI8(value)});
          if (!there.IsEmpty()) continue;
          sql.ExecuteBound("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (?, ?, ?)",
                           {Variant::FromI4(g), Variant::FromI4(k), Variant::FromI8(value)});
          open();
          const std::string text = std::to_string(value);
          script->Entry(28, 1, g, k, reinterpret_cast<intptr_t>(text.c_str()));
        }
      }
      // The stored entries no longer in the tree (those of a kind the editor does not show stay).
      ado::Recordset rows;
      rows.Open("SELECT OfferGroupType, ID FROM OfferGroupEntries WHERE OfferGroupID=" + std::to_string(g), c, ado::adOpenStatic,
                ado::adLockReadOnly);
      // The rows to go are collected and the recordset closed before the first delete, so the
      // table is not changed while it is being read.
      std::vector<std::pair<int, std::string>> gone;
      for (; !rows.IsEOF(); rows.MoveNext()) {
        const int k = rows.Get(0).AsI4();
        const std::string i = OfferGroupsTrimmed(rows.Get(1));
        if (OfferKindText(k).empty()) continue;
        // The key is rebuilt from the stored row and looked up among those found in the tree. With
        // 1001 and 1002 stored under kind 1 and just 1001 in the tree, 1002 is deleted.
        if (!seen.count(OfferEntryKey(std::to_string(g), std::to_string(k), i))) gone.emplace_back(k, i);
      }
      rows.Close();
      for (const auto& [k, i] : gone) {
        long long value = 0;
        if (!brenlo::text::ParseInt(i, value)) continue;
        sql.ExecuteBound("DELETE FROM OfferGroupEntries WHERE OfferGroupID=? AND OfferGroupType=? AND ID=?",
                         {Variant::FromI4(g), Variant::FromI4(k), Variant::FromI8(value)});
        open();
        script->Entry(28, -1, g, k, reinterpret_cast<intptr_t>(i.c_str()));
      }
    }
    // Groups removed from the tree go with their entries, in one transaction, each scripted.
    for (int g : stored) {
      if (inTree.count(g)) continue;
      // Read before the delete, because the script needs one line for each entry after the rows
      // are gone.
      std::vector<std::pair<int, std::string>> entries;
      ado::Recordset rows;
      rows.Open("SELECT OfferGroupType, ID FROM OfferGroupEntries WHERE OfferGroupID=" + std::to_string(g), c, ado::adOpenStatic,
                ado::adLockReadOnly);
      for (; !rows.IsEOF(); rows.MoveNext()) entries.emplace_back(rows.Get(0).AsI4(), OfferGroupsTrimmed(rows.Get(1)));
      rows.Close();
      sql.BeginTrans();
      try {
        sql.ExecuteBound("DELETE FROM OfferGroupEntries WHERE OfferGroupID=?", {Variant::FromI4(g)});
        sql.ExecuteBound("DELETE FROM OfferGroups WHERE OfferGroupID=?", {Variant::FromI4(g)});
        sql.CommitTrans();
      } catch (...) {
        // Undoes both deletes, then passes the error to the outer handler, which reports it and
        // returns false.
        sql.RollbackTrans();
        throw;
      }
      // Scripted after the commit, so a removal that was rolled back leaves no lines. The entries
      // come before their group, as in the deletes.
      open();
      for (const auto& [k, i] : entries) script->Entry(28, -1, g, k, reinterpret_cast<intptr_t>(i.c_str()));
      script->Entry(27, -1, g, 0, reinterpret_cast<intptr_t>("0"));
    }
  } catch (const std::exception& e) {
    // The script opened so far closes with the block; what was written stays, the tree stays dirty.
    LogPrintf("frmOfferGroups SaveTree: %s", e.what());
    // The script is closed before the box, which waits for the user.
    script.reset();
    Prompt().Box(std::string("Save error: ") + e.what(), MB_OK);
    return false;
  }
  script.reset();
  SetDirty(false);
  return true;
}

// The form closes after Yes and after No alike; the answer decides just whether SaveTree runs
// first.
DetailForm::UnloadAnswer frmOfferGroupsForm::OwnUnloadQuestion() {
  // Any open label edit ends before the question, so a name still being typed does not stay open
  // behind the box.
  sst1.CancelLabelEdit();
  if (Dirty && Prompt().Box("Save changes?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    BusyCursor busy;
    SaveTree();
  }
  return kCloseNow;
}

void frmOfferGroupsForm::OnUnload() {
  if (MainFrame* f = Frame()) f->OfferGroupsDone();
}

}  // namespace brenlo::manager
