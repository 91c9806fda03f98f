// The offer group editor "Offer Groups": a plain form (no adapter) with two trees, the offer groups on
// the left (sst1: under "Offer Groups" each group "OG#N5#", its five kind nodes "OG#N5#T1#" ... and
// their entries "IT#N5#T1#I1001#") and the products by category, departments and groups on the right
// (sst2: items "ID#T1#I1001#" ...), from which items are dragged into a group's kind. Every change is
// made to the tree; Update (or Yes on closing) writes the difference to OfferGroups and
// OfferGroupEntries and scripts it for the tills ("\QuilOfferGroups.SQL", tables 27 and 28). Saving
// needs the "Mix&Match" permits: 2 to change, 3 to add a group, 4 to remove one.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

// One tool of the form's pop-up menu ("" id: a separator).
struct OfferMenuTool {
  std::string id, caption;
  bool enabled = false;
};

// An offer key split by its parts: the kind ("OG#", "IT#", "ID#"), the group and entry kind numbers
// and the ID's digits. False (and the node skipped) for any other key.
bool NodeKeyParse(const std::string& key, std::string& kind, int16_t& group, int16_t& type, std::string& id);

class frmOfferGroupsForm : public DetailForm {
 public:
  frmOfferGroupsForm();
  ~frmOfferGroupsForm() override;

  BoundControl& Label1;
  BoundControl& Command1;
  DragTree sst1{"sst1"}, sst2{"sst2"};
  // The pop-up menu "ID_Item" of the offer-group tree, enabled by the level it opens on.
  std::vector<OfferMenuTool> sstb;
  std::function<void()> showMenu;   // the window pops the menu up where the mouse is

  bool Dirty = false;
  int16_t DragSource = 0;   // 1 a drag from sst1, 2 from sst2
  std::vector<DragTreeNode> ClipEntries;

  void TreesLoad();
  void SetDirty(bool flag);
  void NewGroup();
  // The selected group's label edit; its end checks the name and keeps the number before it.
  void RenameGroup();
  // The tree's difference written and scripted; false when refused or failed (the tree stays dirty).
  bool SaveTree();
  // -- tree editing
  // Items or entries put under a kind node (or a group node: under its kind node of their kind); group
  // and kind nodes copy their entries. Nodes that added nothing are taken out of nodes.
  void DropNodes(const std::string& target, std::vector<DragTreeNode>& nodes);
  void CollectEntries(const std::string& key);
  void CopySelected();
  void CutSelected();
  void PasteEntries();
  void DeleteSelected();
  void MenuToolChosen(const std::string& id);
  // A scanned code: the product added under every selected "PLUs" node.
  void FromScanner(const std::string& code);

 protected:
  std::string TableName() const override { return "OfferGroups"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  void CmdNew() override { NewGroup(); }
  void CmdUpdate() override { SaveTree(); }
  void CmdCancel() override;
  void CmdDelete() override {}
  void CmdRestore() override {}
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override;

 private:
  void AddGroupNode(const std::string& g, const std::string& name);
  void Sst1MouseDown(const std::string& key, int button, int shift);
  void Sst1Drop();
  void LabelEdited(const std::string& key, const std::string& text);
  // Adds an entry node when its key is new: 2 added, 1 the key stands already, 0 no such kind node.
  int AddEntry(const std::string& kindKey, const std::string& key, const std::string& text);
  std::string renameNode_;
  std::set<std::string> movedFrom_;   // entries of sst1 whose drop added a node elsewhere
};

}  // namespace brenlo::manager
