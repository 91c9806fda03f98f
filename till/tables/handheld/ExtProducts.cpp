#include "till/tables/handheld/ExtProducts.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/records/CatalogueRecords.h"
#include "platform/sql/ReadRows.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/tables/handheld/ExtExport.h"

namespace brenlo::handheld {
namespace {

using brenlo::sql::Variant;
using brenlo::sql::VarType;

constexpr char kWhere[] =
    " FROM Products WHERE PLU<99999000 OR (PLU>=100000000000000 AND PLU<=100000000000010)"
    " OR (PLU>=100000000001000 AND PLU<=100000000001999) ORDER BY PLU";

// The fields of one line, as the product record holds them.
struct ProductLine {
  uint64_t plu = 0;
  std::string_view text;
  int8_t type = 0;
  uint16_t links[3] = {};
  uint16_t priceType = 0;
  int32_t prices[10] = {};
  bool freeText = false;
  uint16_t vat = 0;
  uint8_t cat = 0;
};

// Writes the number at p in decimal; the end of its digits. Most of a line's numbers are 0.
char* PutNumber(char* p, long long value) {
  if (value == 0) {
    *p = '0';
    return p + 1;
  }
  unsigned long long u = static_cast<unsigned long long>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0 - u;
  }
  char digits[20];
  int n = 0;
  for (; u != 0; u /= 10) digits[n++] = static_cast<char>('0' + u % 10);
  while (n > 0) *p++ = digits[--n];
  return p;
}

char* Put(char* p, const char* text, size_t n) {
  if (n) std::memcpy(p, text, n);
  return p + n;
}

// The file's lines, formatted one after another into a piece of room kept for them and handed on a
// piece at a time: no room is zeroed for each line, and the whole text need not be held.
class LineBuffer {
 public:
  explicit LineBuffer(const LineSink& sink) : sink_(sink), piece_(kPiece, '\0') {}
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Room for n more bytes after what was written.
  char* Room(size_t n) {
    if (piece_.size() - used_ < n) {
      Done();
      if (piece_.size() < n) piece_.resize(n);
    }
    return piece_.data() + used_;
  }
  void WrittenTo(const char* end) { used_ = static_cast<size_t>(end - piece_.data()); }
  // Hands on what was written.
  void Done() {
    if (used_ > 0) sink_(std::string_view(piece_.data(), used_));
    used_ = 0;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  const LineSink& sink_;
  std::string piece_;
  size_t used_ = 0;
};

void AppendLine(LineBuffer& out, const ProductLine& line) {
  const std::string_view text = line.text.substr(0, line.text.find('\0'));   // up to a zero, as "%s" wrote it
  char* p = Put(out.Room(text.size() + 400), "PLU=", 4);
  p = PutNumber(p, static_cast<long long>(CYQExtExport::DevicePlu(line.plu)));
  p = Put(p, ",TEXT='", 7);
  p = Put(p, text.data(), text.size());
  p = Put(p, "',TYPE=", 7);
  p = PutNumber(p, line.type);
  static const char* const kLinks[3] = {",LINK1=", ",LINK2=", ",LINK3="};
  for (int k = 0; k < 3; ++k) {
    p = Put(p, kLinks[k], 7);
    p = PutNumber(p, line.links[k]);
  }
  p = Put(p, ",PRCTYPE=", 9);
  p = PutNumber(p, line.priceType);
  static const char* const kPrices[10] = {",PRICE1=", ",PRICE2=", ",PRICE3=", ",PRICE4=", ",PRICE5=",
                                          ",PRICE6=", ",PRICE7=", ",PRICE8=", ",PRICE9=", ",PRICE10="};
  for (int band = 0; band < 10; ++band) {
    p = Put(p, kPrices[band], band < 9 ? 8 : 9);
    p = PutNumber(p, line.prices[band]);
  }
  p = Put(p, line.freeText ? ",FREE=1,VAT=" : ",FREE=0,VAT=", 12);
  p = PutNumber(p, line.vat);
  p = Put(p, ",CAT=", 5);
  p = PutNumber(p, line.cat);
  out.WrittenTo(Put(p, "\r\n", 2));
}

// A value not of the kind the column's set-up type delivers: the table is read through the record.
struct OtherKind {};

// The conversions of the product record's reads, for the kinds the columns deliver.
int IntOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty: return 0;
    case VarType::I4:
    case VarType::I2:
    case VarType::UI1:
    case VarType::Bool: return static_cast<int>(v.RawInt());
    default: throw OtherKind{};
  }
}

uint64_t PluOf(const Variant& v) {
  if (v.Type() == VarType::UI8) return static_cast<uint64_t>(v.RawInt());
  if (v.Type() != VarType::I8) throw OtherKind{};
  return v.RawInt() < 0 ? 0 : static_cast<uint64_t>(v.RawInt());
}

// Ten-thousandths as hundredths, rounded half away from zero.
int32_t AmountOf(const Variant& v) {
  if (v.Type() == VarType::Empty) return 0;
  if (v.Type() != VarType::Currency) throw OtherKind{};
  const long long cy = v.RawInt();
  const long long hundredths = (cy >= 0 ? cy + 50 : cy - 50) / 100;
  if (hundredths < INT32_MIN || hundredths > INT32_MAX) throw OtherKind{};
  return static_cast<int32_t>(hundredths);
}

std::string_view TextOf(const Variant& v) {
  if (v.Type() == VarType::Null || v.Type() == VarType::Empty) return {};
  if (v.Type() != VarType::Text) throw OtherKind{};
  return v.RawText();
}

// The rate letter as a number from "A": a blank or empty letter reads as none.
uint16_t VatOf(const Variant& v) {
  const std::string_view letter = TextOf(v);
  const char c = letter.empty() || letter[0] == ' ' ? 0 : letter[0];
  return static_cast<uint16_t>(c - 'A');
}

// The columns in the order the line is read from.
enum Column : int { kPlu, kText, kType, kLink1, kPriceType = kLink1 + 3, kPrice1, kFree = kPrice1 + 10, kVat, kCat };

}  // namespace

std::string ProductsFileQuery() { return std::string("SELECT *") + kWhere; }

std::string ProductsFileColumnsQuery() {
  return std::string("SELECT PLU, Description, ProdType, ListMenu, ListQual, ListExtra, PriceType, Price1, Price2, "
                     "Price3, Price4, Price5, Price6, Price7, Price8, Price9, Price10, FreeText, VAT, ProdCat") +
         kWhere;
}

bool ReadProductLines(const LineSink& sink) {
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return false;
  try {
    // One statement stepped over the rows, each line written as the statement reaches its row: the rows
    // as they stood when it began, without a transaction (which would hold off every writer for the
    // read) and without a statement a row or the rows held in memory.
    ProductLine line;
    LineBuffer lines(sink);
    brenlo::sql::ReadRows(
        conn->Connection(), ProductsFileColumnsQuery(), [&](const std::vector<Variant>& row) {
          if (row.size() != kCat + 1u) throw OtherKind{};
          const Variant* v = row.data();
          line.plu = PluOf(v[kPlu]);
          line.text = TextOf(v[kText]);
          line.type = static_cast<int8_t>(IntOf(v[kType]));
          for (int k = 0; k < 3; ++k) line.links[k] = static_cast<uint16_t>(IntOf(v[kLink1 + k]));
          line.priceType = static_cast<uint16_t>(IntOf(v[kPriceType]));
          for (int band = 0; band < 10; ++band) line.prices[band] = AmountOf(v[kPrice1 + band]);
          line.freeText = IntOf(v[kFree]) & 1;
          line.vat = VatOf(v[kVat]);
          line.cat = static_cast<uint8_t>(IntOf(v[kCat]));
          AppendLine(lines, line);
        });
    lines.Done();
    return true;
  } catch (const brenlo::sql::SqlError& e) {
    LogPrintf("CYQExtExport: the products are read one by one (%s)", e.what());
  } catch (const OtherKind&) {
    LogPrintf("CYQExtExport: the products are read one by one (a column of another type)");
  }
  return false;
}

bool AppendProductLines(std::string& out) {
  const size_t start = out.size();
  if (ReadProductLines([&out](std::string_view lines) { out.append(lines); })) return true;
  out.resize(start);
  return false;
}

bool WriteProductLines(brenlo::text::TextFileWriter& out) {
  // A piece ends with its last line's CR LF, which WriteLine adds.
  return ReadProductLines([&out](std::string_view lines) { out.WriteLine(lines.substr(0, lines.size() - 2)); });
}

void AppendProductLinesByRecord(std::string& out) {
  const std::string sql = ProductsFileQuery();
  CProduct p;
  ProductLine line;
  const LineSink append = [&out](std::string_view lines) { out.append(lines); };
  LineBuffer lines(append);
  for (int ok = p.MoveFirst(sql.c_str()); ok && !p.EndOfFile(); ok = p.MoveNext()) {
    const prod_def& r = p.m_Rec;
    line.plu = r.PLU;
    line.text = p.GetDescription();
    line.type = r.ProdType;
    line.links[0] = r.ListMenu;
    line.links[1] = r.ListQual;
    line.links[2] = r.ListExtra;
    line.priceType = r.PriceType;
    for (int band = 0; band < 10; ++band) line.prices[band] = p.getPrice(band);
    line.freeText = (r.ProdFlags & PROD_FREETEXT) != 0;
    line.vat = r.VAT;
    line.cat = static_cast<uint8_t>(r.ProdCat);
    AppendLine(lines, line);
  }
  lines.Done();
}

}  // namespace brenlo::handheld
