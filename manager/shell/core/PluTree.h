// The product picker's tree: categories (SysValues 'Category', by FieldIndex) with their products
// (ProdCat = FieldIndex - 1, in PLU order, without the defaults row and products of type 90), and the
// reading of the chosen node's key.
#pragma once
#include <string>
#include <vector>

namespace brenlo::manager {

struct PluTreeNode {
  std::string key;     // "Cat3", "KEY: PLU:1001"
  std::string text;    // the category's name, or the PLU, a blank and the description
  std::vector<PluTreeNode> children;
};

// Throws the database error after the nodes read so far have been kept in out.
void LoadPluTree(std::vector<PluTreeNode>& out);
// The PLU of a product node's key ("KEY: PLU:1001" gives "1001"); false for any other key.
bool PluOfKey(const std::string& key, std::string& plu);
inline std::string PluKey(const std::string& plu) { return "KEY: PLU:" + plu; }

}  // namespace brenlo::manager
