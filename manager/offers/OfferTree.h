// The tree of every offer group with what it holds, as the buckets tab of the mix-and-match editor
// shows it: under "Offer Groups" each group (key OG#N7#, text "7 Lunch"), its five kind nodes in the
// order PLUs, Depts, Depts (same PLU), Groups, Exclude PLUs (OG#N7#T1# ...), and under each kind its
// entries (IT#N7#T1#I1001#, "1001 Soup", "Dept 3 Starters", "Group 2 ...", "unknown" for a missing
// one); then "Empty Bucket".
#pragma once
#include <string>

#include "manager/shell/core/DragTree.h"

namespace brenlo::manager {

// The kind node's text of an entry kind ("" for a kind that has none).
std::string OfferKindText(int kind);
// The key of a group node, of a kind node and of an entry.
std::string OfferGroupKey(const std::string& group);
std::string OfferEntryKey(const std::string& group, const std::string& kind, const std::string& id);
// Rebuilds the tree from the database (the shared connection). A database error stops the build
// where it is, logged; the nodes added so far stay. An entry of a kind the editor does not write is
// skipped.
void OfferTreeLoad(DragTree& tree);
// The offer group a dragged key names: its number for a group node, else 0.
int OfferGroupOfKey(const std::string& key);

}  // namespace brenlo::manager
