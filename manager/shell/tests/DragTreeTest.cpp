// The detail forms' drag tree without its window: nodes under their parents in tree order with their
// depths, refused keys and parents, and a press then a drag that carries the selected node's key.
#include "manager/shell/core/DragTree.h"

#include <gtest/gtest.h>

namespace brenlo::manager::test {
namespace {

TEST(DragTree, NodesInTreeOrderWithTheirDepths) {
  DragTree t("sst1");
  EXPECT_TRUE(t.Add("", "Top", "Offer Groups"));
  EXPECT_TRUE(t.Add("", "Empty", "Empty Bucket", true));
  EXPECT_TRUE(t.Add("Top", "OG#N5#", "5 Drinks"));
  EXPECT_TRUE(t.Add("Top", "OG#N7#", "7 Lunch"));
  EXPECT_TRUE(t.Add("OG#N5#", "OG#N5#T1#", "PLUs"));
  EXPECT_TRUE(t.Add("OG#N7#", "OG#N7#T1#", "PLUs"));
  EXPECT_TRUE(t.Add("OG#N7#T1#", "IT#N7#T1#I1001#", "1001 Soup"));
  EXPECT_FALSE(t.Add("Top", "OG#N7#", "again")) << "a taken key";
  EXPECT_FALSE(t.Add("OG#N9#", "OG#N9#T1#", "PLUs")) << "no such parent";
  EXPECT_FALSE(t.Add("", "", "no key"));
  std::string order;
  for (const auto& [depth, n] : t.InOrder()) order += std::to_string(depth) + " " + n->key + "|" + n->text + "\n";
  EXPECT_EQ(order,
            "0 Top|Offer Groups\n1 OG#N5#|5 Drinks\n2 OG#N5#T1#|PLUs\n1 OG#N7#|7 Lunch\n2 OG#N7#T1#|PLUs\n"
            "3 IT#N7#T1#I1001#|1001 Soup\n0 Empty|Empty Bucket\n");
  EXPECT_TRUE(t.Node("Empty")->bold);
  t.Clear();
  EXPECT_EQ(t.Count(), 0u);
}

TEST(DragTree, ADragCarriesThePressedNodesKey) {
  DragTree t("sst1");
  t.Add("", "Top", "Offer Groups");
  t.Add("Top", "OG#N7#", "7 Lunch");
  std::vector<std::string> seen;
  t.onPress = [&](const std::string& k) { seen.push_back("press " + k); };
  t.onStartDrag = [&](const std::string& k) { seen.push_back("drag " + k); };
  t.UserPress("OG#N7#");
  EXPECT_EQ(t.Selected(), "OG#N7#");
  EXPECT_EQ(t.UserStartDrag(), "OG#N7#");
  t.UserPress("nowhere");
  EXPECT_EQ(t.Selected(), "");
  EXPECT_EQ(t.UserStartDrag(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"press OG#N7#", "drag OG#N7#", "press nowhere", "drag "}));
}

}  // namespace
}  // namespace brenlo::manager::test
