// The offer group editor's tree editing: the selection and pop-up menu, drops, copy, cut, paste,
// delete and the scanner.
#include "manager/offers/frmOfferGroups.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// The kind node part a target kind accepts: "Depts (same PLU)" departments, "Exclude PLUs" products.
std::string AcceptedKind(const std::string& t) {
  if (t == "T5#") return "T2#";
  if (t == "T4#") return "T1#";
  return t;
}

}  // namespace

int frmOfferGroupsForm::AddEntry(const std::string& kindKey, const std::string& key, const std::string& text) {
  if (!sst1.Node(kindKey)) return 0;
  if (sst1.Node(key)) return 1;
  return sst1.Add(kindKey, key, text) ? 2 : 0;
}

void frmOfferGroupsForm::Sst1MouseDown(const std::string& key, int button, int shift) {
  if (!sst1.Node(key)) return;
  DragSource = 1;
  // Shift and Ctrl add entries and kind nodes (the "PLUs" of several groups for the scanner) to the
  // selection; a press on the root or a group selects it alone.
  const bool several = key.compare(0, 3, "IT#") == 0 || sst1.Level(key) == 3;
  if (!sst1.SelectionKept() && !((shift & (DragTree::kShift | DragTree::kCtrl)) && several)) sst1.Select(key);
  if (button != DragTree::kRight || shift != 0) return;
  const int level = sst1.Level(key);
  for (OfferMenuTool& t : sstb) {
    if (t.id == "ID_ItemNew") t.enabled = level == 1;
    else if (t.id == "ID_ItemRename") t.enabled = level == 2;
    else if (t.id == "ID_ItemPaste") t.enabled = level > 1 && (level != 4 || !ClipEntries.empty());
    else if (!t.id.empty()) t.enabled = level > 1;
  }
  if (showMenu) showMenu();
}

void frmOfferGroupsForm::MenuToolChosen(const std::string& id) {
  try {
    if (id == "ID_ItemNew") NewGroup();
    else if (id == "ID_ItemRename") RenameGroup();
    else if (id == "ID_ItemCut") CutSelected();
    else if (id == "ID_ItemCopy") CopySelected();
    else if (id == "ID_ItemPaste") PasteEntries();
    else if (id == "ID_ItemDelete") DeleteSelected();
  } catch (const std::exception& e) {
    LogPrintf("frmOfferGroups %s: %s", id.c_str(), e.what());
  }
  if (changed) changed();
}

void frmOfferGroupsForm::DropNodes(const std::string& target, std::vector<DragTreeNode>& nodes) {
  std::string kind, n, t, i;
  if (!ParseOfferScanCode(target, kind, n, t, i) || kind != "OG#" || n.empty()) {
    nodes.clear();
    return;
  }
  const std::string a = AcceptedKind(t);
  const std::string group = "OG#" + n;
  bool any = false;
  std::vector<DragTreeNode> kept;
  for (const DragTreeNode& s : nodes) {
    std::string sk, sn, st, si;
    bool added = false;
    if (!ParseOfferScanCode(s.key, sk, sn, st, si)) continue;
    if ((sk == "ID#" || sk == "IT#") && !si.empty()) {
      // Onto a kind node that accepts it; onto the group node itself, under the group's kind of its own.
      const std::string into = t.empty() ? st : t;
      if (!t.empty() ? st == a : !st.empty()) {
        const int r = AddEntry(group + into, "IT#" + n + into + si, s.text);
        added = r > 0;
        if (r == 2) {
          any = true;
          if (sk == "IT#") movedFrom_.insert(s.key);
        }
      }
    } else if (sk == "OG#" && !sn.empty() && st.empty()) {
      // A whole group: its entries copied under the target group's kinds; the group stays as it is.
      for (const DragTreeNode* kindNode : sst1.Children(s.key))
        for (const DragTreeNode* e : sst1.Children(kindNode->key)) {
          std::string ek, en, et, ei;
          if (ParseOfferScanCode(e->key, ek, en, et, ei) && AddEntry(group + et, "IT#" + n + et + ei, e->text) == 2) any = true;
        }
    } else if (sk == "OG#" && !st.empty() && (t.empty() || t == st)) {
      // A kind node: its entries under the same kind of the target group.
      for (const DragTreeNode* e : sst1.Children(s.key)) {
        std::string ek, en, et, ei;
        if (ParseOfferScanCode(e->key, ek, en, et, ei) && AddEntry(group + st, "IT#" + n + st + ei, e->text) == 2) any = true;
      }
    }
    if (added) kept.push_back(s);
  }
  nodes = std::move(kept);
  if (any) SetDirty(true);
}

void frmOfferGroupsForm::CollectEntries(const std::string& key) {
  const auto children = sst1.Children(key);
  if (!children.empty()) {
    for (const DragTreeNode* c : children) CollectEntries(c->key);
    return;
  }
  if (key.compare(0, 3, "IT#") == 0)
    if (const DragTreeNode* n = sst1.Node(key)) ClipEntries.push_back(*n);
}

void frmOfferGroupsForm::CopySelected() {
  ClipEntries.clear();
  std::string kind, n, t, i;
  for (const std::string& key : sst1.Selection())
    if (ParseOfferScanCode(key, kind, n, t, i)) CollectEntries(key);
}

void frmOfferGroupsForm::CutSelected() {
  CopySelected();
  DeleteSelected();
}

void frmOfferGroupsForm::PasteEntries() {
  if (ClipEntries.empty()) return;
  DropNodes(sst1.Selected(), ClipEntries);
  SetDirty(true);
}

void frmOfferGroupsForm::DeleteSelected() {
  const std::vector<std::string> selected = sst1.Selection();
  for (const std::string& key : selected) {
    const DragTreeNode* node = sst1.Node(key);
    if (!node) continue;   // gone with a group removed before it
    std::string kind, n, t, i;
    if (ParseOfferScanCode(key, kind, n, t, i)) {
      if (kind == "IT#") {
        sst1.Remove(key);
      } else if (kind == "OG#" && t.empty()) {
        if (Prompt().Box("Delete Offer Group " + node->text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        sst1.Remove(key);
      }
    }
    SetDirty(true);
  }
}

void frmOfferGroupsForm::FromScanner(const std::string& code) {
  long long plu = 0;
  if (!brenlo::text::ParseInt(code, plu) || plu < 0) return;
  const ado::Variant desc =
      Module1().SharedConnection->Sql().QueryValue("SELECT Description FROM Products WHERE PLU=?", {ado::Variant::FromI8(plu)});
  if (desc.IsEmpty()) return;
  const std::string number = std::to_string(plu);
  const std::string text = number + " " + (desc.IsNull() ? std::string() : desc.AsText());
  std::string last;
  for (const std::string& key : sst1.Selection()) {
    std::string kind, n, t, i;
    if (!ParseOfferScanCode(key, kind, n, t, i) || kind != "OG#" || t != "T1#") continue;
    const std::string entry = "IT#" + n + "T1#I" + number + "#";
    if (AddEntry(key, entry, text) == 2) last = entry;
  }
  if (last.empty()) return;
  sst1.ShowNode(last);
  SetDirty(true);
}

}  // namespace brenlo::manager
