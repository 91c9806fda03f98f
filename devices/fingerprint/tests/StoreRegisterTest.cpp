// The template store's Extract values and its rows read back from the table, the error texts, the
// register's keys and buckets, its flat file and its dump, each without a library loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "devices/fingerprint/BioErrors.h"
#include "devices/fingerprint/BioStore.h"
#include "devices/fingerprint/FPRegister.h"
#include "devices/fingerprint/tests/FingerLib.h"
#include "platform/crypto/Des.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"

namespace {

// The key of the good cases; the wrong-key cases work only while theirs differ from it.
const biofp::TemplateKey kKey = {1, 2, 3, 4, 5, 6, 7, 8};

// Builds the 16 bytes in front of a template: the header's length at offset 4 and the flag at
// offset 8 (0 plain, 1 enciphered), the rest zero. A length other than 16 makes a header that
// DecodeExtract must refuse.
std::vector<uint8_t> Header(uint32_t length, uint16_t flag) {
  std::vector<uint8_t> h(16, 0);
  std::memcpy(h.data() + 4, &length, 4);
  std::memcpy(h.data() + 8, &flag, 2);
  return h;
}

// A repeatable pattern in steps of 7, wrapping at 256: Bytes(3, 1) is 1, 8, 15. Different seeds
// give different data of the same size.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// The padding adds 1 to 8 bytes and is never left out: 7 bytes become 8, but 8 become 16 and 1000
// become 1008.
TEST(Extract, EnciphersToPaddedSizeAndReadsBack) {
  struct Case {
    size_t plain, enciphered;
  } cases[] = {{1000, 1008}, {256, 264}, {7, 8}, {8, 16}, {1, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(brenlo::crypto::DesCbcSize(c.plain), c.enciphered);
    const auto plain = Bytes(c.plain, 3);
    std::vector<uint8_t> value, back;
    ASSERT_TRUE(biofp::EncodeExtract(Header(16, 0).data(), plain, kKey, value));
    EXPECT_EQ(value.size(), 16 + c.enciphered);
    EXPECT_EQ(value[4], 16);
    // The header went in with flag 0; EncodeExtract itself sets it to 1.
    EXPECT_EQ(value[8], 1);
    // Compares the first block, or less for a short template, to see that the plain bytes do not
    // stand in the value.
    EXPECT_NE(std::vector<uint8_t>(value.begin() + 16, value.begin() + 16 + std::min<size_t>(c.plain, 8)),
              std::vector<uint8_t>(plain.begin(), plain.begin() + std::min<size_t>(c.plain, 8)));
    ASSERT_TRUE(biofp::DecodeExtract(value, kKey, back));
    EXPECT_EQ(back, plain);
  }
}

// A reader of many rows deciphers into one buffer: values of other sizes and under other keys in turn
// each read back as their own, and one under the wrong key leaves the buffer empty.
TEST(Extract, ValuesOfOtherSizesAndKeysInTurn) {
  const biofp::TemplateKey otherKey = {9, 8, 7, 6, 5, 4, 3, 2};
  struct Case {
    size_t size;
    const biofp::TemplateKey* key;
  } cases[] = {{1000, &kKey}, {7, &otherKey}, {256, &kKey}, {8, &otherKey}, {300, &otherKey}, {1, &kKey}};
  // Kept outside the loop so that each value is read into what the one before left: 7 bytes after
  // 1000, then 256 after 7.
  std::vector<uint8_t> back;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto plain = Bytes(c.size, static_cast<uint8_t>(c.size % 11));
    std::vector<uint8_t> value;
    ASSERT_TRUE(biofp::EncodeExtract(Header(16, 0).data(), plain, *c.key, value));
    ASSERT_TRUE(biofp::DecodeExtract(value.data(), value.size(), *c.key, back));
    EXPECT_EQ(back, plain);
    // Whichever of the two keys the value was not enciphered with.
    const biofp::TemplateKey& wrong = c.key == &kKey ? otherKey : kKey;
    // A wrong key shows only through the padding, which can look right by chance, so both answers
    // are accepted and each has its own check.
    if (!biofp::DecodeExtract(value.data(), value.size(), wrong, back)) {
      EXPECT_TRUE(back.empty());
    } else {
      EXPECT_NE(back, plain);   // a padding that happens to look right is still not the template
    }
  }
}

// Flag 0 returns the data behind the header; the table below holds values that must be refused.
TEST(Extract, ValuesWithoutATemplate) {
  std::vector<uint8_t> plainRow = Header(16, 0);
  const auto data = Bytes(40, 9);
  plainRow.insert(plainRow.end(), data.begin(), data.end());
  std::vector<uint8_t> out;
  ASSERT_TRUE(biofp::DecodeExtract(plainRow, kKey, out));   // flag 0: the data as it is
  EXPECT_EQ(out, data);

  std::vector<uint8_t> wrongHeader = Header(20, 0);
  wrongHeader.insert(wrongHeader.end(), data.begin(), data.end());
  std::vector<uint8_t> enciphered;
  ASSERT_TRUE(biofp::EncodeExtract(Header(16, 1).data(), data, kKey, enciphered));
  const biofp::TemplateKey otherKey = {9, 9, 9, 9, 9, 9, 9, 9};
  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    biofp::TemplateKey key;
  } cases[] = {
      {"7 bytes", std::vector<uint8_t>(7, 0), kKey},
      {"shorter than its header", [] {
         // Twelve bytes still hold the length and the flag, but not the whole header of 16.
         auto v = Header(16, 0);
         v.resize(12);
         return v;
       }(), kKey},
      {"header length 20", wrongHeader, kKey},
      {"above 1,048,576 bytes", std::vector<uint8_t>(1048577, 0), kKey},
      {"enciphered under another key", enciphered, otherKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with a byte in it, so that the check below proves a refusal empties the buffer.
    std::vector<uint8_t> plain = {1};
    EXPECT_FALSE(biofp::DecodeExtract(c.value, c.key, plain));
    EXPECT_TRUE(plain.empty());
  }
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Writes the bytes as a binary literal for the INSERT: {1, 255} becomes "0x01FF", and no bytes
// give "0x".
std::string Hex(const std::vector<uint8_t>& v) {
  std::string s = "0x";
  for (uint8_t b : v) s += brenlo::text::Format("%02X", b);
  return s;
}

// A configuration database on a root of its own, no library loaded.
class StoreRows : public FingerSite {};

// Rows of every kind of Extract, long and short in turn, so that each row's buffers follow a row that
// held another size: each reads its own template, the walk and the look-up of one finger alike.
TEST_F(StoreRows, EachRowReadsItsOwnTemplateByTheWalkAndOneByOne) {
  const std::vector<uint8_t> big = Bytes(3000, 5), small = Bytes(9, 1), plain = Bytes(40, 9);
  std::vector<uint8_t> bigEnciphered, smallEnciphered, otherKey;
  ASSERT_TRUE(biofp::EncodeExtract(Header(16, 1).data(), big, kKey, bigEnciphered));
  ASSERT_TRUE(biofp::EncodeExtract(Header(16, 1).data(), small, kKey, smallEnciphered));
  ASSERT_TRUE(biofp::EncodeExtract(Header(16, 1).data(), small, {9, 9, 9, 9, 9, 9, 9, 9}, otherKey));
  // One case is one row. No template does not mean failure: NULL and an empty value still answer 1
  // to StructureTo, while a wrong key, a wrong header length and 7 bytes answer 0.
  struct Case {
    const char* what;
    const char* extract;   // null: the value below
    std::vector<uint8_t> value, templ;
    int structure;         // what StructureTo answers
  } cases[] = {
      {"enciphered, long", nullptr, bigEnciphered, big, 1},
      {"enciphered, short", nullptr, smallEnciphered, small, 1},
      {"plain", nullptr, Joined(Header(16, 0), plain), plain, 1},
      {"enciphered again, long", nullptr, bigEnciphered, big, 1},
      {"NULL", "NULL", {}, {}, 1},
      {"another key", nullptr, otherKey, {}, 0},
      {"empty", "0x", {}, {}, 1},
      {"header length 20", nullptr, Joined(Header(20, 0), plain), {}, 0},
      {"7 bytes", nullptr, std::vector<uint8_t>(7, 3), {}, 0},
      {"enciphered, short again", nullptr, smallEnciphered, small, 1},
  };
  const int n = static_cast<int>(std::size(cases));
  // Row k gets ID k + 1, so ORDER BY ID brings the rows back in the order of the cases.
  for (int k = 0; k < n; ++k) {
    const std::string value = cases[k].extract ? cases[k].extract : Hex(cases[k].value);
    ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO Biometrics (BioType, RecordType, Role, ID, Digit, SubIndex, "
                                          "Extract) VALUES (1, 0, 2, %d, 1, 0, %s)", k + 1, value.c_str()).c_str()), 1)
        << cases[k].what;
  }
  // One store walks through the rows, so a template left over from the row before would show up in
  // the next.
  CBioStore walk(kKey);
  ASSERT_EQ(walk.OpenRSRead("SELECT * FROM BioMetrics ORDER BY ID"), 1);
  int k = 0;
  for (int more = walk.MoveFirst(nullptr); more; more = walk.MoveNext(), ++k) {
    // Stops before cases is read past its end, should the walk bring more rows than were inserted.
    ASSERT_LT(k, n);
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(walk.ID, k + 1);
    EXPECT_EQ(walk.Role, 2);
    EXPECT_EQ(walk.Digit, 1);
    EXPECT_EQ(walk.Template, cases[k].templ);
    if (!cases[k].templ.empty()) {
      EXPECT_EQ(walk.Blob, cases[k].value);
    }
    EXPECT_EQ(walk.StructureTo(), cases[k].structure);

    // A fresh store for the look-up, which must find the same template without a walk before it.
    CBioStore one(kKey);
    ASSERT_TRUE(one.SelectFinger(2, static_cast<uint32_t>(k + 1), 1));
    EXPECT_EQ(one.ID, k + 1);
    EXPECT_EQ(one.Template, cases[k].templ);
    // value[4] is the low byte of the header's length. The row under another key passes this test:
    // its template is empty but its Blob is kept. The 7 bytes and the header of length 20 do not.
    if (cases[k].value.size() >= 16 && cases[k].value[4] == 16) {
      EXPECT_EQ(one.Blob, cases[k].value);   // a value of the right header is kept, template or not
    }
  }
  // The walk brought each inserted row and did not end early.
  EXPECT_EQ(k, n);
}

TEST(ErrorTexts, ByCode) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {-1000, "No scanners connected"},   {-1010, "No scan"},
      {-1011, "Too many fingers"},        {-1020, "Bad extraction status"},
      {-1030, "Fingers don't match"},     {-1040, "No such data"},
      {-1050, "Could not open file for output"}, {-1051, "Could not open file for input"},
      {-1060, "Invalid filename (not FP<id>*)"}, {-1070, "Fingerprint not matched"},
      {-1090, "Recotd not found"},        {-9999, "No Memory!"},
      {-1080, "?? error -1080"},          {-3, "?? error -3"},
  };
  for (const auto& c : cases) EXPECT_EQ(biofp::ErrorText(c.code), c.text) << c.code;
  // The second argument can supply a text for a code the table lacks.
  EXPECT_EQ(biofp::ErrorText(-3, [](int code) { return std::string(code == -3 ? "SDK says" : ""); }), "SDK says");
}

// The new thread starts at 0 although this one has set -1070, and its own -1010 does not reach
// back here.
TEST(ErrorCodes, EachThreadKeepsItsOwn) {
  biofp::SetCode(-1070);
  std::thread other([] {
    EXPECT_EQ(biofp::LastCode(), 0);
    biofp::SetCode(-1010);
    EXPECT_EQ(biofp::LastCode(), -1010);
  });
  other.join();
  EXPECT_EQ(biofp::LastCode(), -1070);
  // Taking the stored text empties it, so the second call gets nothing.
  biofp::StoreText("Failed to get device (-5)");
  EXPECT_EQ(biofp::TakeStoredText(), "Failed to get device (-5)");
  EXPECT_EQ(biofp::TakeStoredText(), "");
  // Later tests may run on this same thread, so its code is put back to 0.
  biofp::SetCode(0);
}

// {1, 7, 2} falls in bucket 1 x 11 + 2 = 13, as the role does not enter the hash; {417, 0, 10}
// gives 4597 and wraps to 14. For the largest ID the product overflows 32 bits, which unsigned
// arithmetic defines: 4294967286, bucket 4253.
TEST(Register, KeysBucketsAndDigits) {
  struct Case {
    CFPId key;
    uint32_t bucket;
  } cases[] = {{{0, 0, 1}, 1}, {{1, 0, 1}, 12}, {{1, 7, 2}, 13}, {{417, 0, 10}, (417u * 11 + 10) % 4583},
               {{0xFFFFFFFFu, 0, 1}, (0xFFFFFFFFu * 11u + 1u) % 4583}};
  for (const auto& c : cases) EXPECT_EQ(CFPRegister::Bucket(c.key), c.bucket) << c.key.ID;

  CFPRegister reg;
  EXPECT_EQ(reg.FirstFreeDigit(17, 0), 1);
  for (uint16_t d = 1; d <= 10; ++d) reg.Set({17, 0, d}, Bytes(4, static_cast<uint8_t>(d)));
  EXPECT_EQ(reg.FirstFreeDigit(17, 0), 0);   // the eleventh finger has no digit
  EXPECT_TRUE(reg.CheckPerson(17, 0));
  EXPECT_FALSE(reg.CheckPerson(17, 1));       // the same ID of another role
  EXPECT_TRUE(reg.Drop({17, 0, 4}));
  EXPECT_FALSE(reg.Drop({17, 0, 4}));
  // The gap left by the drop is handed out again, not a number above 10.
  EXPECT_EQ(reg.FirstFreeDigit(17, 0), 4);
  reg.Set({17, 0, 5}, Bytes(2, 1));           // replaced, not added
  // Ten set, one dropped and one replaced leave nine.
  EXPECT_EQ(reg.Size(), 9u);
  EXPECT_EQ(reg.Find({17, 0, 5})->Template, Bytes(2, 1));
}

// IDs are ordered as numbers: 9 comes before 12, whereas sorting the lines as text would put
// "0.12.3" first.
TEST(Register, DumpSortsByRoleIdDigit) {
  CFPRegister reg;
  reg.Set({5, 1, 1}, {1});
  reg.Set({9, 0, 2}, {2});
  reg.Set({9, 0, 1}, {3});
  reg.Set({12, 0, 3}, {4});
  EXPECT_EQ(reg.DumpLines(), (std::vector<std::string>{"0.9.1", "0.9.2", "0.12.3", "1.5.1"}));
}

class FlatFile : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root_;
  std::string Path() const { return root_.Path("r.bin"); }
  // Hides the free Bytes above within the fixture, so the tests write ::Bytes for the pattern.
  std::string Bytes() const { return root_.Read("r.bin"); }
};

TEST_F(FlatFile, WrittenAndReadBack) {
  CFPRegister reg;
  reg.Set({40, 1, 1}, ::Bytes(300, 1));
  reg.Set({40, 1, 2}, ::Bytes(10, 2));
  reg.Set({7, 2, 1}, {});
  ASSERT_TRUE(reg.WriteFlatFile(Path()));
  const std::string file = Bytes();
  ASSERT_GE(file.size(), 4u);
  // The start marker 0xA1A2A300 lies in the file with its low byte first. memcmp is given the
  // length because the first byte is zero and would end a C string.
  EXPECT_EQ(std::memcmp(file.data(), "\x00\xa3\xa2\xa1", 4), 0);
  // Each entry costs 72 bytes besides its template, so three entries with 300, 10 and 0 bytes make
  // 216 + 310 = 526.
  EXPECT_EQ(file.size(), 3 * (64 + 4 + 4) + 310u);
  CFPRegister back;
  int told = 0;
  ASSERT_TRUE(back.ReadFlatFile(Path(), [&](const CFPSet&) { ++told; }));
  EXPECT_EQ(told, 3);
  EXPECT_EQ(back.DumpLines(), reg.DumpLines());
  EXPECT_EQ(back.Find({40, 1, 1})->Template, ::Bytes(300, 1));
  EXPECT_TRUE(back.Find({7, 2, 1})->Template.empty());

  // Writing an empty register succeeds and cuts the file left from above to nothing.
  CFPRegister empty;
  ASSERT_TRUE(empty.WriteFlatFile(Path()));
  EXPECT_EQ(Bytes(), "");
}

TEST_F(FlatFile, ReadStopsAtTheFirstEntryThatDoesNotHold) {
  CFPRegister reg;
  reg.Set({1, 0, 1}, ::Bytes(8, 1));
  ASSERT_TRUE(reg.WriteFlatFile(Path()));
  const std::string good = Bytes();
  // Lays out an entry by hand: marker 4, key 8 and 52 zeros make the 64-byte head, then length,
  // template and end marker. The key differs from the good entry's, so a second entry that is
  // accepted raises Size to 2.
  auto entry = [](uint32_t mark, uint32_t length, uint32_t end) {
    std::string e(reinterpret_cast<const char*>(&mark), 4);
    const CFPId key{2, 0, 1};
    e.append(reinterpret_cast<const char*>(&key), 8);
    e.append(52, '\0');
    e.append(reinterpret_cast<const char*>(&length), 4);
    e.append(std::string(std::min<uint32_t>(length, 20000), 'x'));
    e.append(reinterpret_cast<const char*>(&end), 4);
    return e;
  };
  // The lengths 10000 and 10001 stand on either side of kFlatMaxLength. An entry with 40 template
  // bytes takes 112, so cutting it at 90 leaves 22 of them and no end marker. Four bytes in front
  // shift the first marker, and nothing is read.
  struct Case {
    const char* what;
    std::string file;
    size_t entries;
  } cases[] = {
      {"a second entry of length 10001", good + entry(0xA1A2A300u, 10001, 0xB1B2B300u), 1},
      {"a second entry of length 10000", good + entry(0xA1A2A300u, 10000, 0xB1B2B300u), 2},
      {"a wrong end marker", good + entry(0xA1A2A300u, 4, 0xB1B2B301u), 1},
      {"a cut second entry", good + entry(0xA1A2A300u, 40, 0xB1B2B300u).substr(0, 90), 1},
      {"another start", "ABCD" + good, 0},
      {"an empty file", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(root_.Write("r.bin", c.file));
    CFPRegister back;
    // A file that breaks off still answers true, so a caller learns how much was read from Size or
    // onSet; a file that is not there answers false, as below.
    EXPECT_TRUE(back.ReadFlatFile(Path()));
    EXPECT_EQ(back.Size(), c.entries);
  }
  CFPRegister none;
  EXPECT_FALSE(none.ReadFlatFile(root_.Path("missing.bin")));
}

}  // namespace
