// The action picker frmListItem without its widgets: the tree of every action a button can carry,
// grouped by kind ("KEY:kind:value" keys; "KEZ:" for the products by department), the current action
// found in it, and the answer of OK. The dialog (ui/) shows the tree and hands the clicks here.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "manager/lists/ListModel.h"

namespace brenlo::manager {

// The button the editor and the picker exchange.
ListButton& PickerItem();

class ListPicker;
// Shows the picker modally once it has loaded (the windowed program installs its dialog, tests their
// own answers); without one the pick is cancelled and one log line says the picker is not there.
void SetListPickerDialog(std::function<void(ListPicker&)> show);
// Loads the picker and shows it: true when the user confirmed an action (it is in PickerItem).
bool ShowListPicker(ListPicker& picker);

struct PickerNode {
  std::string key, text;
  std::vector<PickerNode> children;
  bool bold = false;
};

class ListPicker {
 public:
  // Set by the caller.
  bool bAllPlus = false;
  bool bPLUsOnly = false;
  // Read by the caller.
  bool bOK = false;
  bool ProdByAnalysis = true;

  std::vector<PickerNode> tree;
  std::string currentKey;
  std::string labItemKey;
  std::string error;          // the error that stopped the tree's building ("" none)

  // Loading: PickerItem copied, "ProductsBy" read, the tree built and the current action marked.
  void Load();
  // A click on the node with this key (its path shown); an expansion of a group node.
  void Click(const std::string& key);
  void Expand(const std::string& key);
  // OK: the current key's action into PickerItem (bOK); Cancel. Both store "ProductsBy".
  void OK();
  void Cancel();
  // The node of a key and the texts of its path; null when none.
  const PickerNode* Find(const std::string& key, std::string* path = nullptr) const;

 private:
  void BuildTree();
  void SelectCurrentNode();
  void Unload();
  ListButton item_;
};

}  // namespace brenlo::manager
