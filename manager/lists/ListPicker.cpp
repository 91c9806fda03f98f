/*
 * Offers the actions a button can carry as a tree and turns the chosen node back into a FuncType
 * and FuncValue. ShowListPicker loads the picker, runs the installed dialog and reports whether OK
 * stored a choice. Load copies the shared PickerItem and builds the tree from the database; Click
 * and Expand track the user's moves, and OK or Cancel ends the session. The node keys carry the
 * result: "KEY:" or "KEZ:", then the type, a colon and the value.
 */
#include "manager/lists/ListPicker.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"

namespace brenlo::manager {

// Shared slot for the button being edited: Load copies it, and OK writes it back with the new
// action. Its other fields travel along unchanged.
ListButton& PickerItem() {
  static ListButton item;
  return item;
}

namespace {
std::function<void(ListPicker&)>& PickerDialog() {
  static std::function<void(ListPicker&)> show;
  return show;
}
}  // namespace

void SetListPickerDialog(std::function<void(ListPicker&)> show) { PickerDialog() = std::move(show); }

bool ShowListPicker(ListPicker& picker) {
  // Cleared first, so that a missing dialog or one closed without OK reports no choice.
  picker.bOK = false;
  if (!PickerDialog()) {
    // Static, so the missing dialog is logged once per run and not at every attempt.
    static bool logged = false;
    if (!logged) LogPrintf("the action picker is not available: no action was chosen");
    logged = true;
    return false;
  }
  picker.Load();
  PickerDialog()(picker);
  return picker.bOK;
}

namespace {

// Builds a selectable key: prefix "KEY:", kind 21 and value "1001" give "KEY:21:1001".
std::string Key(const char* prefix, int kind, const std::string& value) {
  return std::string(prefix) + std::to_string(kind) + ":" + value;
}

// Rows of a query: each as (key, text) through the given makers.
template <class Make>
void Rows(const std::string& sql, Make make) {
  // Each call opens its own recordset, since the product queries run inside the callback while the
  // outer recordset is still being read.
  ado::Recordset rs;
  rs.Open(sql, *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) make(rs);
}

// BETWEEN includes both ends, so 18 and 33 themselves are left out too.
const char kFunctionQuery[] =
    "SELECT * FROM Functions WHERE ((FuncNo NOT BETWEEN 18 AND 33) AND (FuncNo NOT BETWEEN 41 AND 47)"
    " AND (FuncNo NOT BETWEEN 60 AND 69) AND (FuncNo <> 16) AND (FuncNo <> 9) AND (FuncNo <> 10) AND (FuncNo <> 35)"
    " AND (FuncNo <> 37) AND (FuncNo <> 40) AND (FuncNo <> 100) AND (FuncNo <> 103) AND (FuncNo <> 113)"
    " AND (FuncNo <> 114) AND (FuncNo < 200)) ORDER BY FuncNo";

}  // namespace

// The item and ProdByAnalysis must be set before BuildTree, because SelectCurrentNode uses both to
// find the node to mark. A missing setting counts as "A", by analysis.
void ListPicker::Load() {
  item_ = PickerItem();
  ProdByAnalysis = GetSetting("Settings", "ProductsBy", "A") == "A";
  BuildTree();
}

// Rebuilds the whole tree, so node pointers obtained from Find before this call are no longer
// valid.
void ListPicker::BuildTree() {
  tree.clear();
  error.clear();
  currentKey.clear();
  std::set<std::string> keys;
  // Keys must be unique across the whole tree; a repeated one throws and ends the build in the
  // catch below. The returned reference points into a vector and holds until that vector grows, so
  // each branch is filled before its next sibling is added.
  auto add = [&](std::vector<PickerNode>& to, const std::string& key, const std::string& text) -> PickerNode& {
    if (!keys.insert(key).second) throw std::runtime_error("Key is not unique in collection");
    to.push_back({key, text, {}});
    return to.back();
  };
  // Applies to both product branches; bAllPlus lifts the bound.
  const std::string limit = bAllPlus ? std::string() : " AND PLU<=99999999999999";
  try {
    // Type 0 with value 0 is what ButtonReset gives a button, so choosing this node empties the
    // action.
    add(tree, "KEY:0:0", "Empty");
    PickerNode& byCat = add(tree, "Products", "Products by analysis");
    Rows("SELECT * FROM SysValues WHERE FieldName='Category' AND LTrim(RTrim([sValue])) <> '' AND [FieldIndex]<=99 ORDER BY FieldIndex",
         [&](ado::Recordset& rs) {
           const int index = rs.Get("FieldIndex").AsI4();
           PickerNode& cat = add(byCat.children, "Cat" + std::to_string(index), rs.Get("sValue").AsText());
           // ProdCat counts from 0 while FieldIndex is one higher: index 3 selects products with
           // ProdCat 2.
           Rows("SELECT PLU,Description FROM Products WHERE ProdCat=(" + std::to_string(index) + "-1) AND [ProdType]<>90" + limit +
                    " ORDER BY PLU",
                [&](ado::Recordset& p) {
                  add(cat.children, Key("KEY:", 21, p.Get("PLU").AsText()), p.Get("PLU").AsText() + " " + p.Get("Description").AsText());
                });
         });
    PickerNode& byDept = add(tree, "ProductsDept", "Products by Dept");
    Rows("SELECT * FROM [Depts] WHERE [DptNo] > 0 ORDER BY DptNo", [&](ado::Recordset& rs) {
      const std::string no = rs.Get("DptNo").AsText();
      PickerNode& dept = add(byDept.children, "Dept" + no, no + " " + rs.Get("Name").AsText());
      Rows("SELECT PLU,Description FROM Products WHERE [Dept]=" + no + " AND [ProdType]<>90" + limit + " ORDER BY PLU",
           [&](ado::Recordset& p) {
             // A product can stand under both its category and its department. The "KEZ:" prefix
             // keeps the second key distinct, and OK accepts either prefix.
             add(dept.children, Key("KEZ:", 21, p.Get("PLU").AsText()), p.Get("PLU").AsText() + " " + p.Get("Description").AsText());
           });
    });
    if (!bPLUsOnly) {
      PickerNode& functions = add(tree, "Functions", "Functions");
      Rows(kFunctionQuery, [&](ado::Recordset& rs) {
        const std::string no = rs.Get("FuncNo").AsText();
        add(functions.children, Key("KEY:", 1, no), no + " " + rs.Get("Name").AsText());
      });
      PickerNode& mods = add(tree, "Modifiers", "Modifiers");
      // A fixed entry with value -1, added ahead of the modifiers read from the table.
      add(mods.children, "KEY:3:-1", "- Full product");
      Rows("SELECT * FROM PLUModifiers ORDER BY ModNo", [&](ado::Recordset& rs) {
        const std::string no = rs.Get("ModNo").AsText();
        add(mods.children, Key("KEY:", 3, no), no + " " + rs.Get("Name").AsText());
      });
      PickerNode& presets = add(tree, "ServerPresets", "Server Presets");
      for (int i = 1; i <= 50; ++i) add(presets.children, Key("KEY:", 13, std::to_string(i)), "Server preset " + std::to_string(i));
      PickerNode& pays = add(tree, "Payments", "Payment methods");
      Rows("SELECT * FROM PayMeths ORDER BY PymNo", [&](ado::Recordset& rs) {
        const std::string no = rs.Get("PymNo").AsText();
        add(pays.children, Key("KEY:", 2, no), no + " " + rs.Get("Name").AsText());
      });
      PickerNode& lists = add(tree, "Lists", "Lists");
      const struct {
        const char *key, *text, *location;
      } areas[] = {{"ListArea", "List Area", "L"},
                   {"ListArea2", "Large List Area", "L2"},
                   {"FuncArea", "Function Area", "F"},
                   {"FuncArea2", "Large Function Area", "F2"},
                   {"FuncArea3", "Functions Bottom Bar", "F3"}};
      for (const auto& a : areas) {
        PickerNode& area = add(lists.children, a.key, a.text);
        Rows(std::string("SELECT * FROM ListHdrs WHERE Location='") + a.location + "' ORDER BY ListNo", [&](ado::Recordset& rs) {
          const std::string no = rs.Get("ListNo").AsText();
          // The five areas share kind 12 and the key does not hold the location, so a list number
          // may occur only once over all of them.
          add(area.children, Key("KEY:", 12, no), no + " " + rs.Get("Description").AsText());
        });
      }
      PickerNode& macros = add(tree, "Macros", "Macros");
      Rows("SELECT * FROM Macros ORDER BY MacNo", [&](ado::Recordset& rs) {
        const std::string no = rs.Get("MacNo").AsText(), d = rs.Get("Description").AsText();
        add(macros.children, Key("KEY:", 20, no), no + ": " + (d.empty() ? std::string("Untitled") : d) + " " + rs.Get("MacText").AsText());
      });
      PickerNode& control = add(tree, "Control", "Control");
      add(control.children, "KEY:6:4", "Exit list");
      add(control.children, "KEY:6:5", "Enter list");
      add(control.children, "KEY:6:7", "Go to page");
    }
  } catch (const std::exception& e) {
    // Nodes added before the failure stay in the tree, but no current node is marked.
    error = e.what();
    Prompt().Box(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // With products only, nothing is preselected, so OK without a click reports no choice.
  if (!bPLUsOnly) SelectCurrentNode();
}

// Searches depth first. The trail holds the nodes from the root to the current one and is left
// standing on a match, which gives a path such as "Products\Drinks\1001 Cola". When nothing
// matches, path is left as it was.
const PickerNode* ListPicker::Find(const std::string& key, std::string* path) const {
  std::vector<const PickerNode*> trail;
  std::function<const PickerNode*(const std::vector<PickerNode>&)> walk = [&](const std::vector<PickerNode>& nodes) -> const PickerNode* {
    for (const PickerNode& n : nodes) {
      trail.push_back(&n);
      if (n.key == key) return &n;
      if (const PickerNode* f = walk(n.children)) return f;
      trail.pop_back();
    }
    return nullptr;
  };
  const PickerNode* found = walk(tree);
  if (found && path) {
    path->clear();
    for (const PickerNode* n : trail) *path += (path->empty() ? "" : "\\") + n->text;
  }
  return found;
}

void ListPicker::SelectCurrentNode() {
  // Products are looked up in the branch last used: type 21 with value 1001 gives "KEZ:21:1001"
  // when sorted by department, otherwise "KEY:21:1001".
  const std::string key = std::string(item_.FuncType == 21 && !ProdByAnalysis ? "KEZ:" : "KEY:") + std::to_string(item_.FuncType) +
                          ":" + std::to_string(item_.FuncValue);
  if (PickerNode* n = const_cast<PickerNode*>(Find(key))) {
    n->bold = true;
    currentKey = key;
  }
}

void ListPicker::Click(const std::string& key) {
  if (key.empty()) {
    labItemKey.clear();
    currentKey.clear();
    return;
  }
  // Fills the label with the node's path. Folder keys such as "Products" are accepted here too; OK
  // turns them down because they lack the prefix.
  Find(key, &labItemKey);
  currentKey = key;
}

// Remembers which of the two product branches was opened last; other branches leave the choice
// alone.
void ListPicker::Expand(const std::string& key) {
  if (key == "Products") ProdByAnalysis = true;
  else if (key == "ProductsDept") ProdByAnalysis = false;
}

void ListPicker::OK() {
  bOK = false;
  if (currentKey.compare(0, 4, "KEY:") == 0 || currentKey.compare(0, 4, "KEZ:") == 0) {
    // "KEZ:21:1001" leaves "21:1001", which splits at the colon into type 21 and value 1001.
    const std::string rest = currentKey.substr(4);
    const size_t colon = rest.find(':');
    if (colon != std::string::npos && colon >= 1) {
      item_.FuncType = static_cast<uint8_t>(std::atoi(rest.substr(0, colon).c_str()));
      // The value passes through a double, which holds whole numbers exactly up to 2 to the power
      // 53.
      item_.FuncValue = static_cast<int64_t>(std::strtod(rest.substr(colon + 1).c_str(), nullptr));
      PickerItem() = item_;
      bOK = true;
    }
  }
  Unload();
}

// PickerItem keeps its old action, but the product branch preference is still saved by Unload.
void ListPicker::Cancel() {
  bOK = false;
  Unload();
}

// Load compares with "A", so "D" brings back the department branch next time.
void ListPicker::Unload() { SaveSetting("Settings", "ProductsBy", ProdByAnalysis ? "A" : "D"); }

}  // namespace brenlo::manager
