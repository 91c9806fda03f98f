// The batch editor's field trees: the columns a change copies, grouped with readable captions for
// products and tills, a flat list for tables, rooms and key lists (whose builder also fixes how new
// rows are named).
#include <cctype>
#include <functional>

#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatch.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

namespace {

// The tail of a name from a position, empty when the name is too short. A bare substr would throw
// for a start past the end, so the rules can cut any column name without checking its length
// first.
std::string From(const std::string& s, size_t at) { return at < s.size() ? s.substr(at) : std::string(); }

// The common frame: groups first, then each column of the table as its rule places it (group "" for
// no node). A failure shows its description and keeps the nodes made so far.
bool FillTree(frmBatchForm& f, const std::vector<std::pair<std::string, std::string>>& groups,
              const std::function<bool(const std::string& column, std::string& group, std::string& key,
                                       std::string& caption)>& rule) {
  BusyCursor busy;
  BoundControl& tree = f.tvwFields;
  // The ticks live in the nodes, so refilling the tree also drops whatever was ticked before.
  tree.nodes.clear();
  try {
    // Groups go in before the columns because each column's node names its group as its parent.
    for (const auto& [key, caption] : groups) tree.AddNode("", key, caption);
    ado::Recordset rs;
    // The condition is never true, so the query brings the table's column definitions without
    // reading a row.
    rs.Open("SELECT * FROM " + f.sTable + " WHERE 1=0", *Module1().SharedConnection, ado::adOpenForwardOnly,
            ado::adLockReadOnly);
    for (int i = 0; i < rs.FieldCount(); ++i) {
      std::string group, key, caption;
      // A flat list passes no groups and its rule leaves group empty, which puts the columns at
      // the top level, where a grouped tree has its groups.
      if (rule(rs.Fields(i).Name, group, key, caption)) tree.AddNode(group, key, caption, groups.empty() ? "" : "L");
    }
    rs.Close();
  } catch (const std::exception& e) {
    // Only FillFieldsFlat looks at the false returned here; the product and till fills ignore it,
    // as the user has already been told.
    RefuseBox(e.what());
    tree.Show();
    return false;
  }
  tree.Show();
  return true;
}

// The tills' columns by lower-case name, in the order they are tried.
struct TillField {
  // Must be written in lower case: TillRule compares it exactly with a column name that was
  // lower-cased beforehand.
  const char* name;
  // Must be one of the group keys FillFieldsTills hands to FillTree, since the node is added under
  // it.
  const char* group;
  const char* caption;
};
const TillField kTillFields[] = {
    {"tblmin", "General", "Lowest table number"},
    {"tblmax", "General", "Highest table number"},
    {"prcvip", "General", "VIP Price Band"},
    {"prcdflt", "General", "Default Price Band"},
    {"qtymax", "General", "Maximum Quantity"},
    {"logsize", "AuditLog", "Logfile size"},
    {"cashdecl", "General", "Cash Declaration"},
    {"autorect", "RctBills", "Automatic receipt"},
    {"billprog", "RctBills", "Progressive billing"},
    {"autorelease", "General", "Auto table release"},
    {"staydown", "General", "Server stay down"},
    {"vatrct", "RctBills", "VAT Receipt"},
    {"itmrct", "RctBills", "Itemized Receipt"},
    {"consolprt", "RctBills", "Consolidated printing"},
    {"subtotbill", "RctBills", "Bill on subtotal"},
    {"billgratuity", "RctBills", "Gratuity line on bill"},
    {"rcthdrbottom", "RctBills", "Receipt header to footer"},
    {"rctfooteralign", "RctBills", "Receipt footer alignment"},
    {"rctzero", "RctBills", "Receipt on zero total"},
    {"rctunitprice", "RctBills", "Receipt with unit price"},
    {"reasonvoid", "General", "Reasons entry on voids"},
    {"reasonrefund", "General", "Reasons entry on refunds"},
    {"reasonvip", "General", "Reasons entry on VIPs"},
    {"staydownvoid", "General", "Void staydown"},
    {"autoloyalty", "General", "Always offer loyalty"},
    {"kbno", "General", "Default screen number"},
    {"timeplan", "General", "Time plan no."},
    {"plushift", "General", "PLU Shift"},
    {"priceaheadenable", "General", "Price Ahead enable"},
    {"alttext", "General", "Alternate text setting"},
    {"autologon", "General", "Auto Logon"},
    {"acttabauto", "General", "Automatic active table display"},
    {"usecovers", "General", "Use covers"},
    {"forexallow", "General", "Allow currency"},
    {"xchange", "General", "Allow change in currency"},
    {"ssenable", "General", "Enable Screen Saver"},
    {"sstimer", "General", "Screen Saver Timer"},
    {"sstext", "General", "Screen Saver Text"},
    {"multibuytext", "Texts", "Multi-buy text"},
    {"tableswipeenable", "MCR", "Enable Table Swipe"},
    {"tableswipe", "MCR", "Table Swipe card format"},
    {"swipecovers", "MCR", "Table Swipe covers"},
    {"serverswipeenable", "MCR", "Enable Server Swipe"},
    {"serverswipe", "MCR", "Server Swipe card format"},
    {"cctable", "MCR", "Credit Card table assignment"},
    {"drawers", "Physical", "No. drwaers"},
    {"scanport", "Physical", "Scanner port"},
};

// The caption and group of a till column by its lower-case name; false for no node.
bool TillRule(const std::string& n, std::string& group, std::string& caption) {
  if (n == "tillno") return false;
  // Exact names are tried before the prefix rules below. Without that order "prcvip" and "prcdflt"
  // would fall to the "pr" rule and show up under Printers.
  for (const TillField& f : kTillFields)
    if (n == f.name) {
      group = f.group;
      caption = f.caption;
      return true;
    }
  if (StartsWith(n, "rmess") || StartsWith(n, "bmess")) {
    group = "Texts";
    caption = std::string(n[0] == 'r' ? "Receipt line " : "Bill line ") + From(n, 5).substr(0, 1);
    return true;
  }
  if (StartsWith(n, "pr")) {
    // The three letters after "pr" are the printer's code: "prrct" gives "rct", hence "Receipt".
    const std::string p = From(n, 2).substr(0, 3);
    static const std::pair<const char*, const char*> kPrinters[] = {
        {"rct", "Receipt"}, {"slp", "Slip"}, {"aud", "Audit"}, {"rpt", "Report"},
        {"chq", "Cheque"},  {"eft", "EFT"},  {"bil", "Bill"},  {"vch", "Voucher"}};
    if (p == "rsv") return false;
    group = "Printers";
    // Stays as the caption when the code is neither in the list nor "dsp", so an unknown printer
    // column still gets a node.
    caption = "?";
    for (const auto& [code, text] : kPrinters)
      if (p == code) caption = text;
    // Kitchen printers carry their number after the code: "prdsp2" becomes "Kitchen 2".
    if (p == "dsp") caption = "Kitchen " + From(n, 5);
    return true;
  }
  if (StartsWith(n, "logit") || StartsWith(n, "audit")) {
    const std::string r = From(n, 5);
    group = "AuditLog";
    // Prefix and tail are worded separately, so "logititm" reads "Log items" and "auditfnc" reads
    // "Audit Functions".
    caption = std::string(n[0] == 'l' ? "Log" : "Audit") + " " +
              (r == "trn" ? "transactions2" : r == "itm" ? "items" : r == "fnc" ? "Functions" : r == "all" ? "All" : "?");
    return true;
  }
  if (StartsWith(n, "scr")) {
    group = "Physical";
    // Another "scr" column shows its own lower-case name.
    caption = n == "scrtype" ? "Scrolling display type" : n == "scrltime" ? "Scrolling time" : n == "scrltext" ? "Scrolling text" : n;
    return true;
  }
  if (StartsWith(n, "sessrep")) {
    const std::string r = From(n, 7);
    group = "Reports";
    // The whole tail is compared, so "sessrepplu" and "sessrepplubands" stay apart although one
    // begins with the other.
    caption = r == "plu" ? "PLU" : r == "dept" ? "Department" : r == "group" ? "Group" : r == "plubands" ? "PLU by price band" : n;
    return true;
  }
  // A column no rule knows is still offered, under General with its lower-case name as caption, so
  // a column added to the table needs no change here to be copied.
  group = "General";
  caption = n;
  return true;
}

}  // namespace

void frmBatchForm::FillFieldsProducts() {
  FillTree(*this, {{"General", "General"}, {"Prices", "Prices"}, {"Lists", "Lists"}, {"Printers", "Printers"}},
           [](const std::string& n, std::string& group, std::string& key, std::string& caption) {
             // Products keep the column's own spelling as key, and the comparisons below respect
             // case, unlike those for tills.
             key = n;
             group = "General";
             static const std::pair<const char*, const char*> kGeneral[] = {
                 {"ProdCat", "Category/Analysis"}, {"ProdType", "Type"},          {"PriceType", "Price type"},
                 {"MMOffer", "Mix&Match Offer"},   {"MMBucket", "Mix&Match bucket"}, {"Dept", "Department"}};
             if (n == "PLU") return false;
             // These names must be matched before the prefixes: "PriceType" also begins with
             // "Price" and would otherwise land under Prices as "Price Type".
             for (const auto& [column, text] : kGeneral)
               if (n == column) {
                 caption = text;
                 return true;
               }
             if (StartsWith(n, "Price")) {
               group = "Prices";
               caption = "Price " + From(n, 5);
             } else if (StartsWith(n, "List")) {
               const std::string r = From(n, 4);
               group = "Lists";
               // "ListMenu" becomes "Menu list"; a tail that is not listed keeps the full column
               // name, so "List3" becomes "List3 list".
               caption = (r == "Menu" ? std::string("Menu") : r == "Qual" ? std::string("Qualifier") : r == "Extra" ? std::string("Extra") : n) + " list";
             } else if (StartsWith(n, "Dsp")) {
               group = "Printers";
               // "Dsp3" becomes "KP 3", while "DspPriority" is just "Priority".
               caption = From(n, 3) == "Priority" ? std::string("Priority") : "KP " + From(n, 3);
             } else if (StartsWith(n, "V$")) {
               // DoAdd leaves out columns with this prefix as well, so neither adding nor changing
               // rows copies them.
               return false;
             } else {
               caption = n;
             }
             return true;
           });
}

void frmBatchForm::FillFieldsTills() {
  FillTree(*this,
           {{"General", "General"}, {"Printers", "Printers"}, {"Texts", "Texts"}, {"AuditLog", "Audit & Log"},
            {"Reports", "Reports"}, {"RctBills", "Receipts & Bills"}, {"MCR", "MCR Usage"}, {"Physical", "Physical"}},
           [](const std::string& column, std::string& group, std::string& key, std::string& caption) {
             std::string n = column;
             for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             // The key is the lower-cased name too, so anything matching it against the table's
             // own spelling has to ignore case.
             key = n;
             return TillRule(n, group, caption);
           });
}

void frmBatchForm::FillFieldsFlat() {
  const std::string key = skey;
  if (!FillTree(*this, {}, [key](const std::string& n, std::string&, std::string& k, std::string& caption) {
        k = caption = n;
        // The key column gets no node, because copying it would give every changed row the source
        // row's number.
        return n != key;
      }))
    return;
  // SetNewRowName puts the new row's key in place of the "#", so room 12 is named "Room 12". This
  // is set only after the tree was filled; a failed fill leaves the naming as it was.
  if (sTable == "Rooms") sNameTemplate = "Room #";
  else if (sTable == "ListHdrs") sNameTemplate = "List #";
  // The column that receives the generated name. For a table other than the two above the template
  // is not touched here, and SetNewRowName does nothing while it is empty.
  sNameField = sTable == "Tables" ? "Name" : "Description";
}

}  // namespace brenlo::manager
