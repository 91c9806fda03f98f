// The tool model and the build of the manager's menus.
#include "manager/shell/core/ToolSet.h"

namespace brenlo::manager {

namespace {
// Holds the tools in a map by ID and the toolbars as lists of IDs, and fills both for the main
// window. A submenu tool carries its own list, so the menus form a tree whose links are IDs looked
// up again with Find. BuildToolbars goes through AddTool, which needs a parent to exist before its
// entries. Later changes go through the setters, which store first and then call the changed hook;
// DumpMenus walks the same lists through Shown. The IDs in the array below are those that AddTool
// gives a picture, with the ID itself as the key.
const char* const kPictures[] = {"ID_Products", "ID_Printers", "ID_PayMeths", "ID_XInterface", "ID_TimePlans",
                                 "ID_Lists", "ID_CfgSys", "ID_CfgTill", "ID_Tables", "ID_Users", "ID_Customers",
                                 "ID_UserProfiles", "ID_Servers", "ID_PLUModifiers", "ID_Paste", "ID_Copy"};
}  // namespace

// The subscript creates an empty list for each name. AddTool tells a toolbar from a submenu by
// these entries, and DumpMenus reads them with at(), which throws for a missing name.
ToolSet::ToolSet() {
  for (const char* bar : {"tbMain", "tbNav", "SStbmenu", "tbKeyboard"}) toolbars_[bar];
}

// The parent is looked up among the toolbars first and then among the tools. One that is neither
// throws ToolError before anything is stored. Adding an ID again replaces the whole tool, with a
// submenu's entries, and appends the ID to the parent list once more.
void ToolSet::AddTool(const std::string& parent, const std::string& id, const std::string& caption, int kind) {
  std::vector<std::string>* list = nullptr;
  if (!parent.empty()) {
    auto bar = toolbars_.find(parent);
    // The pointer stays good when the new tool is stored below, because inserting into a std::map
    // does not move its other elements.
    list = bar != toolbars_.end() ? &bar->second : &Find(parent).entries;
  }
  if (kind == kToolSeparator) {
    // The position works out to the end of the list. A separator gets no record in tools_, so code
    // that walks a list must test for kSeparatorId before it calls Find.
    if (list) list->insert(list->begin() + static_cast<long>(list->size()), kSeparatorId);
    return;
  }
  Tool t;
  t.id = id;
  t.caption = caption;
  t.kind = kind;
  for (const char* p : kPictures)
    if (id == p) t.picture = id;
  tools_[id] = t;
  if (list) list->push_back(id);
}

// The reference stays valid while other tools are added. Writing through it does not call changed,
// unlike the setters.
Tool& ToolSet::Find(const std::string& id) {
  auto it = tools_.find(id);
  if (it == tools_.end()) throw ToolError(id);
  return it->second;
}

const Tool& ToolSet::Find(const std::string& id) const {
  auto it = tools_.find(id);
  if (it == tools_.end()) throw ToolError(id);
  return it->second;
}

void ToolSet::SetToolCaption(const std::string& id, const std::string& caption) {
  Tool& t = Find(id);
  t.caption = caption;
  // Calling an empty std::function throws, so the hook is tested first; without a window the model
  // works silently. The call comes after the store, so the hook sees the new caption, and it also
  // comes when the caption is the same as before.
  if (changed) changed(t);
}

std::string ToolSet::GetToolCaption(const std::string& id) const { return Find(id).caption; }

void ToolSet::SetToolEnabled(const std::string& id, bool enabled) {
  Tool& t = Find(id);
  t.enabled = enabled;
  if (changed) changed(t);
}

// The checked tools of the same group are cleared and reported before this one is set, so the hook
// never sees two of them checked through this method. With ID_KBOFF checked, checking ID_KBON
// reports ID_KBOFF first and ID_KBON second. Unchecking a tool leaves the others alone, so a group
// can end up with none checked.
void ToolSet::SetChecked(const std::string& id, bool checked) {
  Tool& t = Find(id);
  // An empty group means the tool belongs to none. Without this test, checking it would uncheck
  // the other tools that have no group.
  if (checked && !t.group.empty())
    for (auto& [other, tool] : tools_)
      if (other != id && tool.group == t.group && tool.checked) {
        tool.checked = false;
        if (changed) changed(tool);
      }
  t.checked = checked;
  if (changed) changed(t);
}

std::vector<std::string> ToolSet::Shown(const std::vector<std::string>& entries) const {
  std::vector<std::string> out;
  for (const std::string& e : entries) {
    // The empty test also drops separators that lead the list. For example, separator, A,
    // separator, separator, B, separator comes out as A, separator, B. The stored list keeps its
    // separators, so a tool appended later brings the last one back into view.
    if (e == kSeparatorId && (out.empty() || out.back() == kSeparatorId)) continue;
    out.push_back(e);
  }
  while (!out.empty() && out.back() == kSeparatorId) out.pop_back();
  return out;
}

std::string StripAccessKeys(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled mark stands for one literal "&", so "Time&&Attendance" gives "Time&Attendance".
      // A single mark is dropped, also at the end of the caption.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        // Steps over the second mark of the pair. Otherwise it could pair with the next one, and
        // "&&&&" would give three marks instead of two.
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Expects a set that still has its constructor's lists. Each submenu is added before its entries,
// since AddTool throws for an unknown parent; keep that order when moving lines. Flags, groups and
// tooltips are written through Find, so changed is not called for them.
void BuildToolbars(ToolSet& t, const std::string& productTitle) {
  // The definition's own toolbars.
  for (auto [id, caption] : {std::pair{"ID_First", "First"}, {"ID_Previous", "Previous"}, {"ID_Next", "Next"}, {"ID_Last", "Last"}}) {
    t.AddTool("tbNav", id, caption, kToolCommand);
    t.Find(id).tooltip = caption;
  }
  for (auto [id, caption, tip] : {std::tuple{"ID_KBOFF", "KBOFF", "Keyboard off"}, {"ID_KBON", "KBON", "Keyboard on"},
                                  {"ID_KBAUTO", "KBAUTO", "Keyboard automatic"}}) {
    t.AddTool("tbKeyboard", id, caption, kToolStateButton);
    // The shared group name is what makes SetChecked treat the three buttons as alternatives. None
    // of them is checked here.
    t.Find(id).group = "Keyboard";
    t.Find(id).tooltip = tip;
  }
  // The eight menus and the tool that stands in no list.
  const std::pair<const char*, const char*> menus[] = {
      {"ID_File", "&File"}, {"ID_Edit", "&Edit"}, {"ID_Configure", "&Configure"}, {"ID_Batch", "&Batch Entry"},
      {"ID_Database", "&Database"}, {"ID_Remote", "&Remote"}, {"ID_Tools", "&Tools"}, {"ID_Help", "&Help"}};
  // The menus are created without a parent so that the entries below can name them. Their IDs
  // reach the menu bar in the last step, in the order of this array.
  for (auto [id, caption] : menus) t.AddTool("", id, caption, kToolSubmenu);
  t.AddTool("", "ID_ClearAll", "xxx", kToolCommand);
  auto cmd = [&](const char* parent, const char* id, const std::string& caption) { t.AddTool(parent, id, caption, kToolCommand); };
  auto sub = [&](const char* parent, const char* id, const char* caption) { t.AddTool(parent, id, caption, kToolSubmenu); };
  auto sep = [&](const char* parent) { t.AddTool(parent, kSeparatorId, "", kToolSeparator); };
  // The batch, file, edit and configuration menus.
  cmd("ID_Batch", "ID_BatchProducts", "Products");
  cmd("ID_Batch", "ID_BatchProductsEdit", "Products Fast Edit");
  cmd("ID_Batch", "ID_BatchTills", "Tills");
  cmd("ID_Batch", "ID_BatchTables", "Tables");
  cmd("ID_Batch", "ID_BatchRooms", "Rooms");
  cmd("ID_Batch", "ID_BatchLists", "Lists");
  cmd("ID_File", "ID_DataTransferWizard", "&Data Transfer Wizard...");
  cmd("ID_File", "ID_FileBackup", "&" + productTitle + " Backup...");
  sep("ID_File");
  cmd("ID_File", "ID_FileRestore", "&" + productTitle + " Restore...");
  cmd("ID_File", "ID_Exit", "E&xit");
  // Nothing follows this separator, so Shown hides it until another entry is added to the menu.
  sep("ID_File");
  cmd("ID_Edit", "ID_Copy", "&Copy");
  cmd("ID_Edit", "ID_Paste", "&Paste");
  sep("ID_Edit");
  cmd("ID_Edit", "ID_CopyRow", "Copy &Row");
  cmd("ID_Edit", "ID_PasteRow", "Paste R&ow");
  sep("ID_Edit");
  cmd("ID_Edit", "ID_NewRow", "&New");
  const char* c = "ID_Configure";
  cmd(c, "ID_Currency", "&Currency");
  sub(c, "ID_Functions", "&Function Control");
  cmd("ID_Functions", "ID_FunctionsTrading", "Trading");
  cmd("ID_Functions", "ID_FunctionsManagement", "Management");
  cmd(c, "ID_Groups", "&Groups");
  cmd(c, "ID_Departments", "&Departments");
  sub(c, "ID_Lists", "&Lists");
  cmd("ID_Lists", "ID_ListsMain1", "Standard List Area");
  cmd("ID_Lists", "ID_ListsMain2", "Large List Area");
  cmd("ID_Lists", "ID_ListsFunction1", "Standard Function Area");
  cmd("ID_Lists", "ID_ListsFunction2", "Large Function Area");
  cmd("ID_Lists", "ID_ListsFunction3", "Bottom Function Bar");
  cmd("ID_Lists", "ID_ListWizard", "New List Wizard...");
  sep("ID_Lists");
  cmd(c, "ID_Loyalty", "Lo&yalty");
  cmd(c, "ID_Macros", "&Macros");
  sub(c, "ID_MixnMatch1", "Mi&x && Match");
  cmd("ID_MixnMatch1", "ID_MixnMatch", "Mi&x && Match Offers");
  cmd("ID_MixnMatch1", "ID_OfferGroups", "&Offer Groups");
  sep(c);
  cmd(c, "ID_PayMeths", "&Payment Methods");
  cmd(c, "ID_PLUModifiers", "PLU Mod&ifiers");
  cmd(c, "ID_Printers", "P&rinters");
  cmd(c, "ID_Products", "Pro&ducts");
  sep(c);
  sub(c, "ID_Promotions1", "Promotions");
  cmd("ID_Promotions1", "ID_Promotions", "Promotions");
  cmd("ID_Promotions1", "ID_OfferGroups1", "&Offer Groups");
  cmd(c, "ID_PromotionPackages", "Promotion Packages");
  cmd(c, "ID_ScreenModes", "&Screen Modes");
  cmd(c, "ID_CfgSys", "System Con&figuration");
  cmd(c, "ID_Servers", "Ser&vers");
  sub(c, "ID_Tables", "&Tables");
  cmd("ID_Tables", "ID_TablesEdit", "Tables");
  cmd("ID_Tables", "ID_TableStatusLevels", "Table Status &Levels");
  cmd("ID_Tables", "ID_TableAreas", "&Table Areas");
  cmd("ID_Tables", "ID_TableGroupAreas", "&Table Group Areas");
  // Takes effect at once in the model, and DumpMenus marks the entry "disabled".
  t.Find("ID_TableGroupAreas").enabled = false;
  sep(c);
  cmd(c, "ID_CfgTill", "Ti&ll Configuration");
  cmd(c, "ID_CfgTill2", "Ti&ll Configuration (2)");
  // With an empty parent, this tool and the next can be found by ID but stand in no menu. They
  // have IDs of their own beside the two entries with the same captions, so a caption or enabled
  // change on one does not reach the other.
  cmd("", "ID_CfgTillSwitch", "Ti&ll Configuration");
  cmd("", "ID_CfgTill2Switch", "Ti&ll Configuration (2)");
  cmd(c, "ID_XInterface", "E&xternal Interfaces");
  cmd(c, "ID_TimePlans", "T&ime Plans");
  cmd(c, "ID_UserProfiles", "Use&r Profiles");
  sep(c);
  cmd(c, "ID_Users", "&Users");
  sub(c, "ID_Misc", "Mis&cellaneous");
  cmd("ID_Misc", "ID_PaidIn", "Paid In Texts");
  cmd("ID_Misc", "ID_PaidOut", "Paid Out Texts");
  cmd("ID_Misc", "ID_POSUser", "POS User Menu");
  cmd("ID_Misc", "ID_Analysis", "Analysis Categories");
  cmd("ID_Misc", "ID_More", "More");
  cmd("ID_Misc", "ID_TextSchemes", "Text Schemes");
  cmd("ID_Misc", "ID_Billboard", "Billboard");
  cmd("ID_Misc", "ID_Allergies", "Allergies");
  cmd(c, "ID_Style", "Screen style adjustments");
  cmd(c, "ID_Attendance", "Time&&Attendance");
  cmd(c, "ID_Customers", "Customers");
  cmd(c, "ID_Rooms", "Rooms");
  // The database, remote, tools and help menus.
  cmd("ID_Database", "ID_Logonoff", "&Log in");
  cmd("ID_Database", "ID_DBLocal", "&Connect to Local Database");
  cmd("ID_Database", "ID_DBServer", "&Connect to Server...");
  cmd("ID_Database", "ID_DBLive", "Use Li&ve Database");
  sub("ID_Database", "ID_DBDefer", "&Deferred modifications");
  cmd("ID_DBDefer", "ID_DBPendingPrepare", "Prepare...");
  cmd("ID_DBDefer", "ID_DBPendingExplore", "Explore...");
  cmd("ID_Remote", "ID_OpenSession", "&Open Session");
  cmd("ID_Remote", "ID_CloseSession", "&Close Session");
  cmd("ID_Remote", "ID_SOD", "&Start of Day");
  cmd("ID_Remote", "ID_EOD", "&End of Day");
  cmd("ID_Tools", "ID_ToolsScanner", "&Product scanner...");
  cmd("ID_Help", "ID_HelpAbout", "&About...");
  // The menu bar lists the eight menus.
  for (auto [id, caption] : menus) t.Toolbar("SStbmenu").push_back(id);
}

namespace {

// Each level indents by two more blanks, so ID_TableGroupAreas, under ID_Tables in ID_Configure,
// stands at depth 2 with four. The recursion needs lists in which no submenu leads back to itself,
// and an entry without a tool throws ToolError.
void Dump(const ToolSet& tools, const std::vector<std::string>& entries, int depth, std::vector<std::string>& out) {
  for (const std::string& e : tools.Shown(entries)) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    if (e == kSeparatorId) {
      out.push_back(indent + "separator");
      continue;
    }
    const Tool& t = tools.Find(e);
    const char* kind = t.kind == kToolSubmenu ? "submenu" : t.kind == kToolStateButton ? "state" : "command";
    // The caption is written with its access-key marks, not as StripAccessKeys would show it.
    out.push_back(indent + t.id + " \"" + t.caption + "\" " + kind + (t.enabled ? "" : " disabled"));
    if (t.kind == kToolSubmenu) Dump(tools, t.entries, depth + 1, out);
  }
}

}  // namespace

std::vector<std::string> DumpMenus(const ToolSet& tools) {
  std::vector<std::string> out;
  Dump(tools, tools.Toolbars().at("SStbmenu"), 0, out);
  // A heading is written even for an empty bar, such as tbMain after BuildToolbars alone. The
  // entries start at depth 1 to stand below it.
  for (const char* bar : {"tbMain", "tbNav", "tbKeyboard"}) {
    out.push_back(std::string("[") + bar + "]");
    Dump(tools, tools.Toolbars().at(bar), 1, out);
  }
  return out;
}

}  // namespace brenlo::manager
