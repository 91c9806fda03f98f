// Transaction file: save and load round trip, the unchanged save, the temporary file renamed over the
// old one, extended strings and free texts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file/File.h"
#include "platform/testkit/RawIo.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

namespace {

struct FileId {
  uint64_t ino = 0;
  int64_t mtimeNs = 0;
  unsigned mode = 0;   // the permission bits
};

FileId StatFile(const std::string& path) {
  brenlo::file::FileStamp stamp;
  EXPECT_TRUE(brenlo::file::StampOf(path, stamp)) << path;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return {stamp.inode, stamp.modifiedNs, static_cast<unsigned>(status.permissions())};
}

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = e.path().filename().string();
    if (name[0] != '.') names.push_back(name);
  }
  return names;
}

uint16_t U16At(const std::string& s, size_t off) {
  return brenlo::le::Get<uint16_t>(reinterpret_cast<const uint8_t*>(s.data()) + off);
}
uint32_t U32At(const std::string& s, size_t off) {
  return brenlo::le::Get<uint32_t>(reinterpret_cast<const uint8_t*>(s.data()) + off);
}

}  // namespace

using TransactionFile = TranTest;

TEST_F(TransactionFile, PopulatedTransactionRoundTripsByteExact) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save()) << t.LastError;

  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load()) << back.LastError;
  EXPECT_TRUE(back.Equals(t));
  EXPECT_EQ(1, back.Started());
  EXPECT_EQ("guest@example.com", back.Email());
  EXPECT_EQ("WIFI-7781", back.WifiCode());
  EXPECT_STREQ("no onions", back.GetFreeText(1));
  EXPECT_EQ(2, back.Gates().Count());
  EXPECT_EQ(0x5A, back.head.Rsv72[3]);
  EXPECT_EQ(0xC4, back.GetItem(4)->Rsv226[13]);
  EXPECT_EQ(0xBEEF, back.member.CardValue);
  EXPECT_EQ(0x66000000, back.eftpend.tendered);

  // The bytes at the documented offsets.
  const std::string f = FileBytes();
  EXPECT_EQ(0xAA18, U16At(f, 0));
  EXPECT_EQ(12, U16At(f, 2));
  EXPECT_EQ(kTrnNo, U32At(f, 8));
  EXPECT_EQ(3, U16At(f, 18));              // SavedByTill
  EXPECT_EQ(5, U16At(f, 36));              // nitems
  EXPECT_EQ(2, U16At(f, 38));              // npayms
  EXPECT_EQ(0xFFFFFB2Eu, U32At(f, 44));    // slip running balance -1234
  EXPECT_EQ("Mrs Jones", std::string(f.c_str() + 95));
  EXPECT_EQ(1, U16At(f, 143));             // nprepay
  EXPECT_EQ(2, U16At(f, 175));             // nMMTimePlans
  EXPECT_EQ(2, U16At(f, 179));             // nGates
  EXPECT_EQ(2, U16At(f, 187));             // nreasons
  EXPECT_EQ(0xA55B, U16At(f, 195 + 32));
  const uint32_t extSize = U32At(f, 195 + 34);
  EXPECT_EQ(2u + 4 + 18 + 4 + 10, extSize);
  EXPECT_EQ(1u, U32At(f, 195 + 68));       // nMM
  EXPECT_EQ(1, U16At(f, 195 + 122));       // nAuth
  EXPECT_EQ(3, U16At(f, 323));             // both strings
  const size_t items = 323 + extSize;
  EXPECT_EQ(1001u, U32At(f, items + 240 + 82));
  EXPECT_EQ(1, f[items + 2 * 240 + 31] & 1);  // the voided line
  const size_t pays = items + 5 * 240;
  EXPECT_EQ(500u, U32At(f, pays + 2));
  EXPECT_EQ(2, U16At(f, pays + 205));      // VAT-credit band
  EXPECT_EQ(83u, U32At(f, pays + 207));
  EXPECT_EQ("************1234", std::string(f.c_str() + pays + 248 + 184));
  // Last block: the two free texts in 42-byte fields.
  ASSERT_GE(f.size(), 84u);
  EXPECT_EQ("no onions", std::string(f.c_str() + f.size() - 84));
  EXPECT_EQ("well done", std::string(f.c_str() + f.size() - 42));
  EXPECT_EQ(f.size(), ImageOf(back).size());
}

TEST_F(TransactionFile, UnchangedSaveWritesNothingAndAChangeReplacesTheFile) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const FileId first = StatFile(TrnPath());

  ASSERT_TRUE(t.Save());
  const FileId second = StatFile(TrnPath());
  EXPECT_EQ(first.ino, second.ino);
  EXPECT_EQ(first.mtimeNs, second.mtimeNs);

  // A command that loads, changes nothing and saves writes nothing either.
  CTransaction again(kTrnNo);
  ASSERT_TRUE(again.Load());
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(first.ino, StatFile(TrnPath()).ino);

  // A forced save writes even without a change.
  ASSERT_TRUE(again.Save(1));
  EXPECT_NE(first.ino, StatFile(TrnPath()).ino);

  again.GetItem(0)->Amount += 1;
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(std::vector<std::string>{"0300002a.TRN"}, FolderEntries(root_->Path("DATA/TRN8")));
}

// One object saved again and again builds each image over the bytes of the one before and compares
// with the bytes it kept: whether the change is in the header alone, in the last bytes, or makes the
// image shorter or longer, the file written is the bill's own image, no byte of the previous one left,
// and the bill loaded from it equals the one saved.
TEST_F(TransactionFile, EachSaveWritesTheBillsOwnImageOverTheLastOne) {
  CTransaction before(kTrnNo);   // the bill before a free text was added
  // The bill as it was, with the header of the last save: its image is the last one without the
  // trailing free text.
  const auto dropAddedText = [&before](CTransaction& t) {
    const trnhead_def head = t.head;
    const trnext_def ext = t.ext;
    ASSERT_TRUE(t.CopyFrom(before));
    t.head = head;
    t.ext = ext;
  };
  const std::vector<std::pair<const char*, std::function<void(CTransaction&)>>> changes = {
      {"header only", [](CTransaction& t) { FixedSet(t.head.CustName, "Mr Li"); }},
      {"extension only", [](CTransaction& t) { t.ext.TableStatusId = 10; }},
      {"last free text", [](CTransaction& t) { t.SetItemText("rare", 3); }},
      {"free text added", [&before](CTransaction& t) {
         ASSERT_TRUE(before.CopyFrom(t));
         t.AddFreeText("not on a line");
       }},
      {"only the last free text dropped", dropAddedText},
      {"shorter e-mail", [](CTransaction& t) { t.SetEmail("a@b.c"); }},
      {"line removed", [](CTransaction& t) { t.RemoveItem(4); }},
      {"card block to member part", [](CTransaction& t) { t.member.CardFlags = 0; }},
      {"line added", [](CTransaction& t) { t.AppendItem(MakeItem(2001, 75)); }},
      {"no extended strings", [](CTransaction& t) {
         t.SetEmail("");
         t.SetWifiCode("");
       }},
      {"longer e-mail", [](CTransaction& t) { t.SetEmail("someone.with.a.long.name@example.com"); }},
  };
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const std::string last = FileBytes();
    change(t);
    ASSERT_TRUE(t.Save()) << t.LastError;
    const std::string after = FileBytes();
    EXPECT_TRUE(after != last) << "nothing written";
    const std::vector<uint8_t> image = t.Serialize();
    EXPECT_TRUE(std::string(image.begin(), image.end()) == after) << "the file is not the bill's image";
    CTransaction back(kTrnNo);
    ASSERT_TRUE(back.Load()) << back.LastError;
    EXPECT_TRUE(back.Equals(t));
    EXPECT_TRUE(t.Equals(back));
    EXPECT_EQ(image, back.Serialize());
  }

  // A copy loaded from the file compares with the bytes it read.
  CTransaction loaded(kTrnNo);
  ASSERT_TRUE(loaded.Load());
  FixedSet(loaded.head.CustName, "Ms Okafor");
  ASSERT_TRUE(loaded.Save());
  const std::vector<uint8_t> image = loaded.Serialize();
  EXPECT_TRUE(std::string(image.begin(), image.end()) == FileBytes()) << "the file is not the bill's image";
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ("Ms Okafor", FixedGet(back.head.CustName));
  EXPECT_TRUE(back.Equals(loaded));
}

// A save compares against the bytes it last wrote or read only while the file is still those bytes:
// a file another program replaced, or rewrote in place with the same length, is read back, so a save
// that matches only the old bytes still writes.
TEST_F(TransactionFile, SaveAfterTheFileChangedElsewhereComparesWithTheNewFile) {
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced");
    CTransaction t(kTrnNo);
    Populate(t);
    ASSERT_TRUE(t.Save());
    const std::string mine = FileBytes();

    CTransaction other(kTrnNo);
    ASSERT_TRUE(other.Load());
    other.GetItem(0)->Amount += 7;
    if (inPlace) {
      const std::vector<uint8_t> image = other.Serialize();
      brenlo::testkit::RawFile file;
      ASSERT_TRUE(file.Open(TrnPath(), brenlo::testkit::RawFile::Mode::kWrite));
      ASSERT_EQ(static_cast<long>(image.size()), file.WriteAt(0, image.data(), image.size()));
    } else {
      ASSERT_TRUE(other.Save());
    }
    ASSERT_NE(mine, FileBytes());

    ASSERT_TRUE(t.Save());
    CTransaction back(kTrnNo);
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(t.GetItem(0)->Amount, back.GetItem(0)->Amount);
    EXPECT_TRUE(back.Equals(t));
  }
}

TEST_F(TransactionFile, AChangeOfOnlyAnExtendedStringIsSaved) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const uint64_t before = StatFile(TrnPath()).ino;
  t.SetEmail("other@example.com");
  ASSERT_TRUE(t.Save());
  EXPECT_NE(before, StatFile(TrnPath()).ino);
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ("other@example.com", back.Email());
}

TEST_F(TransactionFile, SaveWritesATemporaryFileAndRenamesItOverTheOldOne) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string oldBytes = FileBytes();
  brenlo::testkit::RawFile reader;
  ASSERT_TRUE(reader.Open(TrnPath(), brenlo::testkit::RawFile::Mode::kRead));

  t.GetItem(0)->Amount = 9999;
  ASSERT_TRUE(t.Save());
  // The old file was never written in place: a reader that had it open still sees it whole.
  std::string seen(oldBytes.size() + 10, '\0');
  const long n = reader.ReadAt(0, seen.data(), seen.size());
  reader.Close();
  ASSERT_EQ(static_cast<long>(oldBytes.size()), n);
  seen.resize(static_cast<size_t>(n));
  EXPECT_EQ(oldBytes, seen);
  EXPECT_NE(oldBytes, FileBytes());
  EXPECT_EQ(std::vector<std::string>{"0300002a.TRN"}, FolderEntries(root_->Path("DATA/TRN8")));
}

// A bill whose folder and file are on disk in other letters than its name's is saved into them and
// loaded from them: no second folder or file with the name's own letters.
TEST_F(TransactionFile, ABillInFoldersOfOtherLettersIsSavedAndLoadedThere) {
  std::filesystem::rename(root_->Path("DATA"), root_->Path("data"));
  std::filesystem::rename(root_->Path("data/TRN8"), root_->Path("data/Trn8"));
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  EXPECT_FALSE(std::filesystem::exists(root_->Path("DATA")));
  EXPECT_EQ(std::vector<std::string>{"0300002a.TRN"}, FolderEntries(root_->Path("data/Trn8")));
  std::filesystem::rename(root_->Path("data/Trn8/0300002a.TRN"), root_->Path("data/Trn8/0300002A.trn"));

  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_TRUE(back.Equals(t));
  for (CTransaction* saver : {&t, &back}) {
    saver->GetItem(0)->Amount += 5;
    ASSERT_TRUE(saver->Save());
    EXPECT_EQ(std::vector<std::string>{"0300002A.trn"}, FolderEntries(root_->Path("data/Trn8")));
    CTransaction again(kTrnNo);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(saver->GetItem(0)->Amount, again.GetItem(0)->Amount);
    EXPECT_TRUE(again.Equals(*saver));
  }
  EXPECT_FALSE(std::filesystem::exists(root_->Path("DATA")));
}

TEST_F(TransactionFile, FailedWriteLeavesThePreviousFileWhole) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string before = FileBytes();

  // The disk fills up halfway through the next save.
  for (int i = 0; i < 200; ++i) {
    t.AppendItem(MakeItem(5, 5));
    t.SetItemText(std::string(41, static_cast<char>('a' + i % 26)), -1);
  }
  bool ok = true;
  {
    brenlo::testkit::FileSizeLimit cap(before.size() + 100);
    ASSERT_TRUE(cap.Ok());
    ok = t.Save();
  }

  EXPECT_FALSE(ok);
  EXPECT_NE(0, t.LastError);
  EXPECT_EQ(before, FileBytes());
  EXPECT_EQ(std::vector<std::string>{"0300002a.TRN"}, FolderEntries(root_->Path("DATA/TRN8")));
  CTransaction back(kTrnNo);
  EXPECT_TRUE(back.Load());
  EXPECT_EQ(5, back.ItemCount());
}

// The image of a save that failed is not taken for the file's: the same bill saved again once the
// disk takes it writes it, rather than finding nothing changed.
TEST_F(TransactionFile, ASaveAfterAFailedWriteWritesTheBill) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string saved = FileBytes();
  t.GetItem(0)->Amount += 1;
  brenlo::file::SetWriteFailureForTest(0, EIO);
  const bool failed = !t.Save();
  brenlo::file::SetWriteFailureForTest(-1, 0);
  ASSERT_TRUE(failed);
  ASSERT_EQ(saved, FileBytes());
  ASSERT_TRUE(t.Save());
  const std::vector<uint8_t> image = t.Serialize();
  EXPECT_EQ(std::string(image.begin(), image.end()), FileBytes());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_TRUE(back.Equals(t));
}

TEST_F(TransactionFile, ADiskFullHalfwayIsReportedAndLeavesThePreviousFileWhole) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string before = FileBytes();
  t.AppendItem(MakeItem(5, 5));
  brenlo::file::SetWriteFailureForTest(static_cast<long long>(before.size() / 2), ENOSPC);
  const bool ok = t.Save();
  brenlo::file::SetWriteFailureForTest(-1, 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(13, t.LastError);   // disk full
  EXPECT_EQ(before, FileBytes());
  EXPECT_EQ(std::vector<std::string>{"0300002a.TRN"}, FolderEntries(root_->Path("DATA/TRN8")));
  ASSERT_TRUE(t.Save());        // the next save, with room again, writes it
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(t.ItemCount(), back.ItemCount());
}

TEST_F(TransactionFile, FileIsNotWorldWritable) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(0660u, StatFile(TrnPath()).mode & 0777u);
}

TEST_F(TransactionFile, SaveThatCannotOpenFailsWith2001) {
  brenlo::paths::TempRoot other;   // a root without DATA\TRN8
  CTransaction t(kTrnNo);
  Populate(t);
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(trnerr::kOpen, t.LastError);
}

TEST_F(TransactionFile, SaveRefusesUnstartedAndNoSaveTransactions) {
  CTransaction t(kTrnNo);
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(trnerr::kNotStarted, t.LastError);
  t.SetStarted(1);
  t.SetNoSave(1);
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(0, t.LastError);
  EXPECT_FALSE(brenlo::paths::FileExists(TrnPath()));
}

TEST_F(TransactionFile, SaveStampsVoidedLinesAndLineSequenceNumbers) {
  CTransaction t(kTrnNo);
  t.head.SrvNo = 7;
  t.SetStarted(1);
  t.AppendItem(MakeItem(1, 100));
  t.AppendItem(MakeItem(2, 200));
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(1u, t.GetItem(0)->LineSeq);
  EXPECT_EQ(2u, t.GetItem(1)->LineSeq);
  EXPECT_EQ(3u, t.ext.NextLineSeq);

  t.head.SrvNo = 11;
  t.GetItem(1)->LineFlags |= itemflags::kVoid;   // voided behind the bookkeeping's back
  t.GetItem(1)->DateTime = 0;
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(11, t.GetItem(1)->ServerID);
  EXPECT_NE(0u, t.GetItem(1)->DateTime);
  EXPECT_EQ(7, t.GetItem(0)->ServerID);
}

// Between saves of the same object the stored copy's void marks are the ones that object saved: a line
// void at the last save keeps its stamp, one voided or revived since is stamped again.
TEST_F(TransactionFile, SaveStampsOnlyLinesWhoseVoidChangedSinceItsLastSave) {
  CTransaction t(kTrnNo);
  for (int plu = 1; plu <= 3; ++plu) t.AppendItem(MakeItem(plu, 100 * plu));
  t.GetItem(0)->LineFlags |= itemflags::kVoid;
  t.SetStarted(1);
  t.head.SrvNo = 7;
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(7, t.GetItem(0)->ServerID);

  t.head.SrvNo = 11;
  t.GetItem(2)->Amount += 1;   // a change, so the save writes
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(7, t.GetItem(0)->ServerID);   // void then and now

  t.head.SrvNo = 12;
  t.GetItem(0)->LineFlags &= static_cast<uint16_t>(~itemflags::kVoid);
  t.GetItem(1)->LineFlags |= itemflags::kVoid;
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(12, t.GetItem(0)->ServerID);
  EXPECT_EQ(12, t.GetItem(1)->ServerID);
  EXPECT_NE(12, t.GetItem(2)->ServerID);

  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(12, back.GetItem(1)->ServerID);
  EXPECT_TRUE(IsVoid(*back.GetItem(1)));
}

// Between saves of the same object a line added since, by the till or by the save's own hook, gets the
// next sequence number, and a line the hook voids is stamped.
TEST_F(TransactionFile, LinesAddedOrVoidedSinceTheLastSaveAreNumberedAndStamped) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.SrvNo = 7;
  t.AppendItem(MakeItem(1, 100));
  t.AppendItem(MakeItem(2, 200));
  ASSERT_TRUE(t.Save());
  t.AppendItem(MakeItem(3, 300));
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(3u, t.GetItem(2)->LineSeq);

  auto& hooks = brenlo::transaction::TranHooks();
  hooks.depositPrepaymentsSync = [](CTransaction& tran) {
    if (tran.ItemCount() == 3) tran.AppendItem(MakeItem(4, 400));
    tran.GetItem(0)->LineFlags |= itemflags::kVoid;
  };
  t.head.SrvNo = 11;
  const bool saved = t.Save();
  hooks.depositPrepaymentsSync = nullptr;
  ASSERT_TRUE(saved);
  EXPECT_EQ(4u, t.GetItem(3)->LineSeq);
  EXPECT_EQ(11, t.GetItem(0)->ServerID);
  EXPECT_EQ(7, t.GetItem(1)->ServerID);

  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(4, back.ItemCount());
  EXPECT_EQ(4u, back.GetItem(3)->LineSeq);
  EXPECT_EQ(11, back.GetItem(0)->ServerID);
  EXPECT_TRUE(IsVoid(*back.GetItem(0)));
  EXPECT_EQ(5u, back.ext.NextLineSeq);
}

// A save over an object's own last one, which stamps, encodes and totals the lines in one walk, gives
// the file, stamps and totals a forced save gives (it reads the stored copy back and builds the image
// whole), for each kind of change between the saves.
TEST_F(TransactionFile, ASaveOverItsOwnLastOneStampsAndTotalsAsAForcedSave) {
  struct Case {
    const char* what;
    std::function<void(CTransaction&)> change;
  };
  const Case cases[] = {
      {"an amount", [](CTransaction& t) { t.GetItem(3)->Amount += 5; }},
      {"a line voided", [](CTransaction& t) { t.GetItem(1)->LineFlags |= itemflags::kVoid; }},
      {"a void line revived", [](CTransaction& t) { t.GetItem(2)->LineFlags &= static_cast<uint16_t>(~itemflags::kVoid); }},
      {"a line added", [](CTransaction& t) { t.AppendItem(MakeItem(9, 900)); }},
      {"a line renumbered", [](CTransaction& t) { t.GetItem(0)->LineSeq = 0; }},
      {"a longer e-mail address", [](CTransaction& t) { t.SetEmail("someone.else@example.com"); }},
      {"the header only", [](CTransaction& t) { t.head.TblNo = 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTransaction t(kTrnNo), twin(kTrnNo + 1);
    for (CTransaction* x : {&t, &twin}) {
      x->SetStarted(1);
      x->head.SrvNo = 7;
      x->SetEmail("a@example.com");
      x->AppendItem(MakeItem(1, 100));
      x->AppendItem(MakeItem(2, 250));
      item5_def voided = MakeItem(3, 300);
      voided.LineFlags |= itemflags::kVoid;
      x->AppendItem(voided);
      item5_def discount = MakeItem(4, -40);
      discount.LineFlags |= static_cast<uint16_t>(1u << itemflags::kSubtotalKindShift);
      discount.Seat = 2;
      x->AppendItem(discount);
      item5_def mixMatch = MakeItem(5, -30);
      mixMatch.LineFlags |= itemflags::kMixMatch;
      mixMatch.ItemFlags |= itemflags::kOfferLine;
      x->AppendItem(mixMatch);
      ASSERT_TRUE(x->Save());
      c.change(*x);
      x->head.SrvNo = 11;
    }
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(twin.Save(1));

    ASSERT_EQ(twin.ItemCount(), t.ItemCount());
    for (int i = 0; i < t.ItemCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(twin.GetItem(i)->ServerID, t.GetItem(i)->ServerID);
      EXPECT_EQ(twin.GetItem(i)->DateTime != 0, t.GetItem(i)->DateTime != 0);
      EXPECT_EQ(twin.GetItem(i)->LineSeq, t.GetItem(i)->LineSeq);
    }
    EXPECT_EQ(twin.ext.NextLineSeq, t.ext.NextLineSeq);
    EXPECT_EQ(twin.head.TotValue, t.head.TotValue);
    EXPECT_EQ(twin.head.DiscSubTotal, t.head.DiscSubTotal);
    EXPECT_EQ(twin.head.DiscLoyTotal, t.head.DiscLoyTotal);
    EXPECT_EQ(twin.BuildSeatList(true), t.BuildSeatList(true));

    // The file holds the image built whole, and loads as the bill saved.
    const std::vector<uint8_t> whole = t.Serialize();
    EXPECT_EQ(std::string(whole.begin(), whole.end()), FileBytes());
    CTransaction back(kTrnNo), twinBack(kTrnNo + 1);
    ASSERT_TRUE(back.Load());
    ASSERT_TRUE(twinBack.Load());
    EXPECT_TRUE(back.Equals(t));
    twinBack.head.TrnNo = back.head.TrnNo;
    twinBack.head.SavedTime = back.head.SavedTime;
    for (int i = 0; i < back.ItemCount(); ++i) twinBack.GetItem(i)->DateTime = back.GetItem(i)->DateTime;
    EXPECT_TRUE(back.Equals(twinBack));

    const int32_t total = t.head.TotValue, subtotalDiscount = t.head.DiscSubTotal;
    t.RecalcTotals();
    EXPECT_EQ(t.head.TotValue, total);
    EXPECT_EQ(t.head.DiscSubTotal, subtotalDiscount);
  }
}

TEST_F(TransactionFile, ExtendedStringsWithOnlyTheWifiCode) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.SetWifiCode("ABCDE");
  ASSERT_TRUE(t.Save());
  const std::string f = FileBytes();
  EXPECT_EQ(0xA55B, U16At(f, 195 + 32));
  EXPECT_EQ(2u + 4 + 5 + 1, U32At(f, 195 + 34));
  EXPECT_EQ(2, U16At(f, 323));
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ("", back.Email());
  EXPECT_EQ("ABCDE", back.WifiCode());

  // Without strings the marker and size are 0.
  back.SetWifiCode("");
  ASSERT_TRUE(back.Save());
  EXPECT_EQ(0, U16At(FileBytes(), 195 + 32));
  EXPECT_EQ(0u, U32At(FileBytes(), 195 + 34));
}

TEST_F(TransactionFile, FreeTextIsCutTo41Characters) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendItem(MakeItem(1, 100));
  t.SetItemText(std::string(50, 'x'), -1);
  ASSERT_TRUE(t.Save());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(std::string(41, 'x'), back.GetFreeText(1));
}

// Each free text fills its field at the end of the file: its bytes, a nul of its own among them, and
// zeros after, whatever longer text the field held before; read back, each is its text up to a nul.
TEST_F(TransactionFile, FreeTextsFillTheirFieldsWithZerosAfter) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendItem(MakeItem(1, 100));
  t.SetItemText(std::string(41, 'L'), -1);
  t.SetItemText("short", -1);
  t.AddFreeText(std::string("ab\0cd", 5));
  t.AddFreeText("");
  t.AddFreeText(std::string(60, 'x') + "y");
  ASSERT_TRUE(t.Save());
  const std::string texts[] = {"short", std::string("ab\0cd", 5), "", std::string(41, 'x')};
  const std::string f = FileBytes();
  constexpr size_t kField = CTransaction::kFreeTextField;
  ASSERT_GE(f.size(), 4 * kField);
  for (size_t k = 0; k < 4; ++k) {
    std::string field(kField, '\0');
    field.replace(0, texts[k].size(), texts[k]);
    EXPECT_EQ(f.substr(f.size() - (4 - k) * kField, kField), field) << k;
  }
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(4, back.GetFreeTextCount());
  EXPECT_STREQ("short", back.GetFreeText(1));
  EXPECT_STREQ("ab", back.GetFreeText(2));
  EXPECT_STREQ("", back.GetFreeText(3));
  EXPECT_EQ(std::string(41, 'x'), back.GetFreeText(4));
  // A text that holds a nul of its own differs from the text up to it.
  CTransaction a(kTrnNo), b(kTrnNo), c(kTrnNo);
  a.AddFreeText(std::string("ab\0", 3));
  b.AddFreeText("ab");
  c.AddFreeText("ab");
  EXPECT_TRUE(b.Equals(c));
  EXPECT_FALSE(a.Equals(b));
}

TEST_F(TransactionFile, FileEndingAfterTheAuthorisationEventsHasNoFreeTexts) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendItem(MakeItem(1, 100));
  AuthEvent_def ev;
  ev.Server = 4;
  t.AppendAuthEvent(ev);
  ASSERT_TRUE(t.Save());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(0, back.GetFreeTextCount());
  EXPECT_EQ(1, back.AuthCount());
}

TEST_F(TransactionFile, GateAddedBetweenSavesIsWrittenAndLoaded) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.Gates().Operate(3);
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(1, U16At(FileBytes(), 179));
  t.Gates().Operate(120);
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(2, U16At(FileBytes(), 179));
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(2u, back.Gates().Count());
  EXPECT_EQ(120, back.Gates().At(1).Gate);
  EXPECT_FALSE(back.Gates().IsOpen(3));
  EXPECT_TRUE(back.Gates().IsOpen(120));
}

TEST_F(TransactionFile, SchedulerGatesAreMergedAtLoadAndSave) {
  CGateSet sched;
  sched.Operate(110);
  CScheduler::SetGateSet(0, sched);
  CTransaction t(kTrnNo);    // a cleared transaction starts with the scheduler's gates
  EXPECT_TRUE(t.Gates().IsOpen(110));
  t.SetStarted(1);
  ASSERT_TRUE(t.Save());
  CScheduler::SetGateSet(0, CGateSet());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_TRUE(back.Gates().IsOpen(110));   // stays until the transaction ends
}

TEST_F(TransactionFile, HeaderOnlyLoadStopsAfterTheHeader) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load(1));
  EXPECT_EQ(0, back.Started());
  EXPECT_EQ(12, back.head.TblNo);
  EXPECT_EQ(0, back.ItemCount());
}

TEST_F(TransactionFile, VatRatesAreStoredFromTheConfigurationWhenMissing) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  ASSERT_TRUE(t.Save());
  const float changed[6] = {10, 10, 10, 10, 10, 10};
  tranenv::SetConfiguredVatRates(changed);
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(1, back.ext.VatStored & 1);
  EXPECT_FLOAT_EQ(20.0f, back.GetVatRate(0));   // the rates of the day it was first saved
  EXPECT_FLOAT_EQ(17.5f, back.GetVatRate(3));
}
