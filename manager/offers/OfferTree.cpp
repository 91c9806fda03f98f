// The offer groups' tree of the buckets tab.
#include "manager/offers/OfferTree.h"

#include <map>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// Turns the offer group tables into tree nodes whose keys spell out group, kind and id.
// OfferTreeLoad reads the groups, adds the kind nodes of each, then runs a second query per group
// and hangs every accepted entry under its kind node by building that node's key again. The key
// format is thus the only link between parent and child, and OfferGroupOfKey reads it in the other
// direction. The queries share Module1's connection, and an exception from them, those of
// EntryName included, ends in OfferTreeLoad's catch.
std::string Trimmed(const Variant& v) {
  return v.IsNull() || v.IsEmpty() ? std::string() : std::string(brenlo::text::TrimBlanks(v.AsText()));
}

// The shown name of one entry: a product's description, a department's or group's name.
std::string EntryName(int kind, const std::string& id) {
  long long n = 0;
  if (!brenlo::text::ParseInt(id, n)) return "unknown";
  // Kinds 1 and 4 both name products, 2 and 5 both departments. Anything else is looked up in
  // Groups, which here means kind 3, since OfferTreeLoad skips kinds without a text before
  // calling.
  const char* sql = kind == 1 || kind == 4 ? "SELECT Description FROM Products WHERE PLU=?"
                    : kind == 2 || kind == 5 ? "SELECT Name FROM Depts WHERE DptNo=?"
                                             : "SELECT Name FROM Groups WHERE GrpNo=?";
  const Variant name = Module1().SharedConnection->Sql().QueryValue(sql, {Variant::FromI8(n)});
  // Empty means that no row was found; a row whose name is NULL gives an empty name instead of
  // "unknown".
  if (name.IsEmpty()) return "unknown";
  return name.IsNull() ? std::string() : std::string(brenlo::text::TrimRight(name.AsText()));
}
}  // namespace

std::string OfferKindText(int kind) {
  switch (kind) {
    case 1: return "PLUs";
    case 2: return "Depts";
    case 3: return "Groups";
    case 4: return "Exclude PLUs";
    case 5: return "Depts (same PLU)";
    default: return {};
  }
}

std::string OfferGroupKey(const std::string& group) { return "OG#N" + group + "#"; }

std::string OfferEntryKey(const std::string& group, const std::string& kind, const std::string& id) {
  std::string k = "IT#N";
  k += group;
  k += "#T";
  k += kind;
  k += "#I";
  k += id;
  k += '#';
  return k;
}

void OfferTreeLoad(DragTree& tree) {
  BusyCursor busy;
  tree.Clear();
  tree.Add("", "Top", "Offer Groups");
  tree.Expand("Top");
  tree.Add("", "Empty", "Empty Bucket", true);
  try {
    ado::Recordset groups;
    groups.Open("SELECT * FROM OfferGroups ORDER BY OfferGroupID", *Module1().SharedConnection, ado::adOpenStatic,
                ado::adLockReadOnly);
    for (; !groups.IsEOF(); groups.MoveNext()) {
      const std::string g = Trimmed(groups.Get("OfferGroupID"));
      const std::string groupKey = OfferGroupKey(g);
      std::string text = g;
      text += ' ';
      text += Trimmed(groups.Get("OfferGroupName"));
      tree.Add("Top", groupKey, text, true);
      for (int kind : {1, 2, 5, 3, 4}) {
        // Group 7 with kind 2 gives "OG#N7#T2#". The entry loop below spells the same key to find
        // the parent, so the two must change together.
        std::string kindKey = groupKey;
        kindKey += 'T';
        kindKey += std::to_string(kind);
        kindKey += '#';
        tree.Add(groupKey, kindKey, OfferKindText(kind));
      }
      ado::Recordset entries;
      std::string sql = "SELECT * FROM OfferGroupEntries WHERE OfferGroupID=";
      // The number goes into the statement as the digits of an integer, so it needs no quoting.
      sql += std::to_string(groups.Get("OfferGroupID").AsI4());
      sql += " ORDER BY OfferGroupType, ID";
      entries.Open(sql, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
      for (; !entries.IsEOF(); entries.MoveNext()) {
        const std::string t = Trimmed(entries.Get("OfferGroupType"));
        const std::string n = Trimmed(entries.Get("ID"));
        long long kind = 0;
        // Tested before the key is built, because a kind without a text got no node above and its
        // entry would have no parent.
        if (!brenlo::text::ParseInt(t, kind) || OfferKindText(static_cast<int>(kind)).empty()) continue;
        std::string entryText = kind == 2 || kind == 5 ? "Dept " : kind == 3 ? "Group " : "";
        entryText += n;
        entryText += ' ';
        entryText += EntryName(static_cast<int>(kind), n);
        std::string kindKey = groupKey;
        kindKey += 'T';
        kindKey += t;
        kindKey += '#';
        tree.Add(kindKey, OfferEntryKey(g, t, n), entryText);
      }
    }
  } catch (const std::exception& e) {
    LogPrintf("OfferTreeLoad: %s", e.what());
  }
  // Stands after the catch, so a build that broke off is still painted with the nodes it has.
  if (tree.repaint) tree.repaint();
}

int OfferGroupOfKey(const std::string& key) {
  std::string kind, n, t, i;
  if (!ParseOfferScanCode(key, kind, n, t, i)) return 0;
  // A kind node fills t and an entry starts with "IT#", so both give 0 here.
  if (kind != "OG#" || n.empty() || !t.empty() || !i.empty()) return 0;
  long long g = 0;
  // "N7#": the number ends at the closing "#".
  if (!brenlo::text::ParseInt(n.substr(1, n.size() - 2), g) || g < 1 || g > 32767) return 0;
  return static_cast<int>(g);
}

}  // namespace brenlo::manager
