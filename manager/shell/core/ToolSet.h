// The tool model of the main window's toolbar control: every command is a tool with an ID (the
// dispatch key), a caption with access-key marks, a kind, an enabled flag, a checked state for state
// buttons, a picture key and, for a submenu, its entry list. Toolbars ("tbMain", "tbNav", "SStbmenu",
// "tbKeyboard") are ordered lists of tool IDs. The windowed main window binds QActions, QMenus and
// QToolBars to it; tests and the driver read it directly.
#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenlo::manager {

enum ToolKind : int { kToolCommand = 0, kToolSubmenu = 7, kToolSeparator = 8, kToolStateButton = 9 };

inline constexpr const char kSeparatorId[] = "separator";

struct Tool {
  std::string id;
  std::string caption;
  int kind = kToolCommand;
  bool enabled = true;
  bool checked = false;
  std::string picture;                 // image key ("" when the tool has no picture)
  std::string group;                   // option group of a state button
  std::string tooltip;
  std::vector<std::string> entries;    // a submenu's tool IDs and separators
};

// The toolbar control's error for an unknown tool ID.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& id) : std::runtime_error("Invalid key: " + id) {}
};

class ToolSet {
 public:
  ToolSet();
  // Adds a tool; parent is a toolbar name or a submenu's tool ID ("" for none). A separator goes into
  // the parent list at its current entry count, that is after the entry added before it.
  void AddTool(const std::string& parent, const std::string& id, const std::string& caption, int kind);
  bool Has(const std::string& id) const { return tools_.count(id) != 0; }
  Tool& Find(const std::string& id);                // throws ToolError
  const Tool& Find(const std::string& id) const;
  void SetToolCaption(const std::string& id, const std::string& caption);
  std::string GetToolCaption(const std::string& id) const;
  void SetToolEnabled(const std::string& id, bool enabled);
  // Checks a state button and unchecks the others of its option group.
  void SetChecked(const std::string& id, bool checked);
  std::vector<std::string>& Toolbar(const std::string& name) { return toolbars_[name]; }
  const std::map<std::string, std::vector<std::string>>& Toolbars() const { return toolbars_; }
  // The entries of a list as shown: a separator that ends the list, or follows another, is dropped.
  std::vector<std::string> Shown(const std::vector<std::string>& entries) const;
  // Called after every change of a tool (the window updates its action).
  std::function<void(const Tool&)> changed;

 private:
  std::map<std::string, Tool> tools_;
  std::map<std::string, std::vector<std::string>> toolbars_;
};

// A caption without access-key marks ("Mi&x && Match" shows "Mix & Match").
std::string StripAccessKeys(const std::string& caption);
// Builds every tool and list of the main window: the definition's toolbars, the eight menus of the
// menu bar with their entries, and the tools that stand in no list.
void BuildToolbars(ToolSet& tools, const std::string& productTitle);
// The menus as text, one line per shown entry indented by depth: ID, caption in quotes, kind and
// "disabled" where so (the driver's "dumpmenus").
std::vector<std::string> DumpMenus(const ToolSet& tools);

}  // namespace brenlo::manager
