// CSV readers of the record classes that import: each line adds, changes or deletes the row its first
// field names. A line with a missing field or a value out of range changes nothing; values reach the
// database only through the record's bound puts and quoted lookups.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/FieldMap.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"

namespace {

using CsvSplitFn = int (*)(const char* line, int& pos, std::string& field);

std::vector<std::string> CsvFields(const std::string& line, CsvSplitFn split) {
  std::vector<std::string> fields;
  std::string field;
  for (int pos = 0; split(line.c_str(), pos, field);) fields.push_back(field);
  return fields;
}

// The common frame: an optional delete of every row, then one call per line while it answers
// nonzero (the continue flag).
template <class Handle>
int CsvImportLines(CKWTable& table, CStdioFile& file, int replaceAll, Handle handle) {
  if (replaceAll) table.DeleteAll();
  int go = 1;
  std::string line;
  while (go && file.ReadString(line)) go = handle(line);
  return go;
}

int CsvInt(const std::string& field) { return std::atoi(field.c_str()); }
uint64_t CsvPlu(const std::string& field) { return std::strtoull(field.c_str(), nullptr, 10); }

// "delete" in the second field: the row of the key is deleted when it is stored. True for such a line.
template <class T, class Key>
bool CsvDeleteLine(T& table, const std::vector<std::string>& f, const Key& key) {
  if (f.size() < 2 || !brenlo::text::EqualNoCase(f[1], "delete")) return false;
  if (table.Equ(key)) table.Delete();
  return true;
}

// The stored row of the key loaded over a cleared record, or a new row appended with the record
// cleared: 1 found, 2 new, 0 no row to write into.
enum : int { kCsvNoRow = 0, kCsvFound = 1, kCsvNew = 2 };
template <class T, class Key>
int CsvLoadOrAppend(T& table, const Key& key) {
  std::memset(&table.m_Rec, 0, sizeof table.m_Rec);
  if (table.Equ(key)) return kCsvFound;
  if (!table.AddNew()) return kCsvNoRow;
  std::memset(&table.m_Rec, 0, sizeof table.m_Rec);
  return kCsvNew;
}

// Product type codes of the file and the types they store.
constexpr int8_t kCsvProdTypes[12] = {0, 1, 20, 40, 41, 42, 90, 30, 31, 32, 33, 43};

// "$$supp" settings of a stored product: "1=v" sets the sold-out bit to v's low bit.
int CsvSupp(prod_def& rec, const char* text) {
  const size_t digits = std::strspn(text, "0123456789");
  if (digits == 0 || text[digits] != '=') return 0;
  if (std::atoi(text) != 1) return 0;
  if (std::atoi(text + digits + 1) & 1)
    rec.ProdFlags |= PROD_SOLDOUT;
  else
    rec.ProdFlags &= uint16_t(~PROD_SOLDOUT);
  return 1;
}

}  // namespace

int CBarc::ImportCSVBody(CStdioFile& file, int mode) {
  CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2 || f[0].empty()) return 1;
    const std::string code = f[0].substr(0, sizeof m_Rec.Barcode - 1);
    if (CsvDeleteLine(*this, f, code.c_str())) return 1;
    if (!CsvLoadOrAppend(*this, code.c_str())) return 1;
    brenlo::records::CopyText(m_Rec.Barcode, sizeof m_Rec.Barcode, code.c_str());
    m_Rec.PLU = CsvPlu(f[1]);
    if (!Update(0)) ImportCSVError(line.c_str());
    return 1;
  });
  return 1;
}

int CDept::ImportCSVBody(CStdioFile& file, int mode) {
  return CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2) return 1;
    const int number = CsvInt(f[0]);
    if (number < 1 || number > 999) return 1;
    if (CsvDeleteLine(*this, f, number)) return 1;
    if (f.size() < 3) return 1;
    const int group = CsvInt(f[2]);
    if (group < 1 || group > 99) return 1;
    if (!CsvLoadOrAppend(*this, number)) return 1;
    m_Rec.DptNo = uint16_t(number);
    brenlo::records::CopyText(m_Rec.Name, sizeof m_Rec.Name, f[1].c_str());
    m_Rec.GrpNo = uint16_t(group);
    return Update(0) ? 1 : ImportCSVError(line.c_str());
  });
}

int CGroup::ImportCSVBody(CStdioFile& file, int mode) {
  return CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2) return 1;
    const int number = CsvInt(f[0]);
    if (number < 1 || number > 99) return 1;
    if (CsvDeleteLine(*this, f, number)) return 1;
    if (!CsvLoadOrAppend(*this, number)) return 1;
    m_Rec.GrpNo = uint16_t(number);
    brenlo::records::CopyText(m_Rec.Name, sizeof m_Rec.Name, f[1].c_str());
    return Update(0) ? 1 : ImportCSVError(line.c_str());
  });
}

int CServer::ImportCSVBody(CStdioFile& file, int mode) {
  return CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2) return 1;
    const int number = CsvInt(f[0]);
    if (CsvDeleteLine(*this, f, number)) return 1;
    if (f.size() < 5) return 1;
    if (!CsvLoadOrAppend(*this, number)) return 1;
    m_Rec.SrvNo = uint16_t(number);
    brenlo::records::CopyText(m_Rec.Name, sizeof m_Rec.Name, f[1].c_str());
    m_Rec.Auth = int16_t(CsvInt(f[2]));
    m_Rec.Password = uint16_t(CsvInt(f[3]));
    m_Rec.Drawer = uint16_t(CsvInt(f[4]));
    return Update(0) ? 1 : ImportCSVError(line.c_str());
  });
}

int CTable::ImportCSVBody(CStdioFile& file, int mode) {
  return CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2) return 1;
    const int number = CsvInt(f[0]);
    if (CsvDeleteLine(*this, f, number)) return 1;
    if (f.size() < 3) return 1;
    const int row = CsvLoadOrAppend(*this, number);
    if (row == kCsvNoRow) return 1;
    if (row == kCsvNew) m_Limit = m_LimitEnable = 0;
    m_Rec.TblNo = uint16_t(number);
    brenlo::records::CopyText(m_Rec.Name, sizeof m_Rec.Name, f[1].c_str());
    if (CsvInt(f[2]))
      m_Rec.Flags |= TABLE_ACCOUNT;
    else
      m_Rec.Flags &= uint16_t(~TABLE_ACCOUNT);
    return Update(0) ? 1 : ImportCSVError(line.c_str());
  });
}

int CProduct::ImportCSVBody(CStdioFile& file, int mode) {
  return CsvImportLines(*this, file, mode, [this](const std::string& line) {
    const std::vector<std::string> f = CsvFields(line, &CSVParse);
    if (f.size() < 2) return 1;
    const uint64_t plu = CsvPlu(f[0]);
    if (CsvDeleteLine(*this, f, plu)) return 1;
    if (f[1].size() >= 6 && brenlo::text::EqualNoCase(f[1].substr(0, 6), "$$supp")) {
      // A setting of a stored product, written to its volatile columns only.
      std::memset(&m_Rec, 0, sizeof m_Rec);
      if (Equ(plu) && CsvSupp(m_Rec, f[1].c_str() + 6) && !Update(1)) return ImportCSVError(line.c_str());
      return 1;
    }
    const size_t prices = GetAllPriceBands() ? 10 : 4;
    const size_t bucketField = 2 + prices + 20;   // after the department ... offer fields
    if (f.size() <= bucketField) return 1;
    const std::string& vat = f[2 + prices + 1];
    if (vat.empty()) return 1;   // a product needs its VAT letter
    const int row = CsvLoadOrAppend(*this, plu);
    if (row == kCsvNoRow) return 1;
    if (row == kCsvNew) {
      SetDescription("");
      for (int band = 0; band < 10; ++band) setPrice(band, 0);
    }
    m_Rec.PLU = plu;
    SetDescription(f[1].c_str());
    size_t i = 2;
    for (size_t n = 0; n < prices; ++n, ++i) {
      setPrice(int(n), CsvInt(f[i]));
      if (n < 4) m_Rec.Price[n] = CsvInt(f[i]);
    }
    m_Rec.Dept = uint16_t(CsvInt(f[i++]));
    m_Rec.VAT = uint16_t(static_cast<unsigned char>(f[i++][0]) - 'A');
    const int type = CsvInt(f[i++]);
    m_Rec.ProdType = kCsvProdTypes[type >= 0 && type <= 11 ? type : 0];
    const int category = CsvInt(f[i++]);
    if (category >= 0 && category <= 100) m_Rec.ProdCat = int8_t(category - 1);
    m_Rec.ListMenu = uint16_t(CsvInt(f[i++]));
    m_Rec.ListQual = uint16_t(CsvInt(f[i++]));
    m_Rec.ListExtra = uint16_t(CsvInt(f[i++]));
    for (int bit = 1; bit <= 9; ++bit, ++i) {
      if (CsvInt(f[i]))
        m_Rec.DspFlags |= uint16_t(1u << bit);
      else
        m_Rec.DspFlags &= uint16_t(~(1u << bit));
    }
    m_Rec.Discount = uint16_t(CsvInt(f[i++]));
    m_Rec.DspPriority = uint16_t(CsvInt(f[i++]));
    m_Rec.PriceType = uint16_t(CsvInt(f[i++]));
    m_Rec.MMOffer = int16_t(CsvInt(f[i++]));
    const std::string& bucket = f[i++];
    if (!bucket.empty())
      m_Rec.MMBucket = std::isalpha(static_cast<unsigned char>(bucket[0])) ? bucket[0] : char(CsvInt(bucket));
    if (i < f.size()) {
      if (CsvInt(f[i]) & 1)
        m_Rec.ProdFlags |= PROD_FREETEXT;
      else
        m_Rec.ProdFlags &= uint16_t(~PROD_FREETEXT);
    }
    return Update(0) ? 1 : ImportCSVError(line.c_str());
  });
}
