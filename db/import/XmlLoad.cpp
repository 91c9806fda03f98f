// XML product import: each "Products" element of the file adds or updates one row of the products
// table, column by column, through the product record class's column filter.
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace {

constexpr int kXmlLocation = 11000;   // plus the load step reached
const char* const kXmlWhere = "CKWTable::XmlLoadFile";

// Collects what pugixml prints.
class xml_CString_writer : public pugi::xml_writer {
 public:
  ~xml_CString_writer() override = default;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// A key attribute as a whole number: leading digits, 0 without any, held at the 64-bit limits (a
// PLU needs all 64 bits).
long long XmlKeyValue(const char* text) { return std::strtoll(text, nullptr, 10); }

}  // namespace

int CKWTable::XmlLoadNode(std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return 0;
  try {
    m_XmlStep = 5;
    const pugi::xml_node record = doc.first_child();
    if (!record) return 0;
    const int opened = OpenTable();
    m_XmlStep = 10;
    if (!opened) return 0;
    m_XmlStep = 20;
    std::string sql = "SELECT * FROM [" + m_TableName + "]";
    for (int k = 0; const char* key = GetKeyName(k); ++k) {
      ++m_XmlStep;
      sql += k == 0 ? " WHERE " : " AND ";
      const pugi::xml_attribute attribute = record.attribute(key);
      if (!attribute) return 0;
      sql += brenlo::text::Format("[%s]=%lld", key, XmlKeyValue(attribute.value()));
    }
    m_XmlStep = 30;
    // A new row is made in the recordset itself: the record structure stays as it is.
    if (!OpenGet(sql.c_str())) m_RS->AddNew();
    for (pugi::xml_node column = record.first_child(); column; column = column.next_sibling()) {
      if (column.type() != pugi::node_element) continue;
      ++m_XmlStep;
      const std::string name = column.name();
      std::string value = brenlo::text::Utf8ToCp1252(column.child_value());
      ++m_XmlStep;
      if (FieldFilter(name.c_str(), value) && !SetField(name.c_str(), value)) return 0;
    }
    m_XmlStep = 500;
    m_RS->Update();
    return 1;
  } catch (const brenlo::sql::SqlError& e) {
    KWDBApp().ReportTableError(m_TableName.c_str(), e, kXmlLocation + m_XmlStep);
    try {
      m_RS->CancelUpdate();
    } catch (const brenlo::sql::SqlError&) {
    }
    return 0;
  }
}

int CKWTable::XmlLoadFile(const char* path, const char* rootName) {
  const std::string file = path ? path : "";
  const std::string disk = brenlo::paths::Map(file);
  pugi::xml_document doc;
  // no name maps to the root folder; pugixml would take a folder for a file of enormous size
  std::error_code folderError;
  const pugi::xml_parse_result parsed =
      disk.empty() || std::filesystem::is_directory(disk, folderError)
          ? pugi::xml_parse_result()
          : doc.load_file(disk.c_str(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    DBLogPrintf("%s doc load %s failed (%s@%d)", kXmlWhere, file.c_str(), parsed.description(),
                static_cast<int>(parsed.offset));
    return 0;
  }
  pugi::xml_node node = doc.first_child();
  if (!node) {
    DBLogPrintf("%s doc first %s error", kXmlWhere, file.c_str());
    return 0;
  }
  if (rootName) {
    node = node.first_child();
    if (!node) {
      DBLogPrintf("%s doc root first %s error", kXmlWhere, file.c_str());
      return 0;
    }
    if (std::string(node.name()) != rootName) {
      DBLogPrintf("%s doc %s root element (%s) bad name (%s)", kXmlWhere, file.c_str(), rootName, node.name());
      return 0;
    }
  }
  xml_CString_writer writer;
  for (int number = 0; node; node = node.next_sibling(), ++number) {
    node.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    if (brenlo::text::EqualNoCase(node.name(), "Products")) {
      CProduct product;
      if (!product.XmlLoadNode(writer.text))
        DBLogPrintf("%s %s node=%d %s fail at %d", kXmlWhere, file.c_str(), number, node.name(), product.m_XmlStep);
    }
    writer.text.clear();
  }
  return 1;
}
