// The product picker's tree.
#include "manager/shell/core/PluTree.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

void LoadPluTree(std::vector<PluTreeNode>& out) {
  out.clear();
  // SharedConnection must be set before the call, as it is dereferenced here without a test.
  ado::Connection& c = *Module1().SharedConnection;
  ado::Recordset cats;
  cats.Open("SELECT * FROM SysValues WHERE FieldName='Category' ORDER BY FieldIndex", c);
  for (; !cats.IsEOF(); cats.MoveNext()) {
    const int32_t n = cats.Get("FieldIndex").AsI4();
    PluTreeNode cat{"Cat" + std::to_string(n), cats.Get("sValue").IsNull() ? "" : cats.Get("sValue").AsText(), {}};
    // The category is stored before its products are queried, so it stays in out if that query
    // throws. What is stored is a copy, which is why the products are added through out.back() and
    // not through cat.
    out.push_back(cat);
    // The category number is the database's own integer, written as a number.
    ado::Recordset products;
    // Category 3 lists the products whose ProdCat is 2.
    products.Open("SELECT PLU,Description FROM Products WHERE ProdCat=(" + std::to_string(n) +
                      "-1) AND PLU < 99999999999999 AND [ProdType] <> 90 ORDER BY PLU",
                  c);
    for (; !products.IsEOF(); products.MoveNext()) {
      const std::string plu = products.Get(0).AsText();
      const std::string desc = products.Get(1).IsNull() ? "" : products.Get(1).AsText();
      out.back().children.push_back({PluKey(plu), plu + " " + desc, {}});
    }
  }
}

bool PluOfKey(const std::string& key, std::string& plu) {
  // The size test comes before the second compare, which would throw on a key shorter than its
  // start position. Category keys such as "Cat3" already fail the first compare.
  if (key.compare(0, 4, "KEY:") != 0 || key.size() < 9 || key.compare(5, 4, "PLU:") != 0) return false;
  long long v = 0;
  if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(key.substr(9)), v)) return false;
  plu = std::to_string(v);
  return true;
}

}  // namespace brenlo::manager
