// The journal's writer, files, value forms, archive, purge, merge and feed.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "till/base/NetMap.h"
#include "till/interfaces/journal/JournalFeed.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/tests/JournalTestSupport.h"
#include "till/network/MasterState.h"

using namespace journaltest;

namespace {

TEST_F(JournalTest, OffWithoutTheSettingWritesNothing) {
  EXPECT_EQ(0, CJournal::Start());
  EXPECT_FALSE(CJournal::IsEnabled());
  EXPECT_EQ(0, CJournal::DoSystemEvent(1));
  EXPECT_EQ(0, CJournal::DoSignon(1, 7));
  auto t = Begun();
  Product(1001, "Lager", {350});
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/Journal")));
}

TEST_F(JournalTest, WriterThreadWritesTheDailyFileAndTheShutdownRecord) {
  WriteSettings("JOURNALNEW=1\r\n");
  ASSERT_EQ(1, CJournal::Start());
  EXPECT_EQ(1, CJournal::Start()) << "already on";
  EXPECT_EQ(1, CJournal::DoSystemEvent(1));
  EXPECT_EQ(1, CJournal::DoSignon(1, 99));
  EXPECT_EQ(1, CJournal::DoSystemEvent(0));   // the shutdown record, just before the stop
  CJournal::Stop();
  const std::string text = Daily();
  EXPECT_EQ(0u, text.find("<system>\r\n\t<ID>1</ID>\r\n\t<timeutc>2020-03-01T10:00:00</timeutc>\r\n\t<T>" +
                          std::to_string(FixedNow()) + "</T>\r\n\t<till>3</till>\r\n\t<event>1</event>\r\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("<Signon>\r\n\t<ID>2</ID>")) << text;
  EXPECT_NE(std::string::npos, text.find("\t<name>unknown server</name>\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("<system>\r\n\t<ID>3</ID>")) << text;
  EXPECT_EQ(std::string::npos, text.find("<?xml")) << "no declaration, records one after another";
  // Records added after the stop stay in memory.
  CJournal::DoSystemEvent(1);
  EXPECT_EQ(text, Daily());
}

TEST_F(JournalTest, ValueForms) {
  On();
  CJournalRecord r("forms");
  r.Money("m1", -150);
  r.Money("m2", 5);
  r.Real("r", 2.5);
  r.Flag("f", false);
  r.Char("c", 'B');
  r.U32("u", 4000000000u);
  r.U64("l", 100000000000900ull);
  r.Text("t", "a<b & \x9c" "5");
  r.Text("e", "");
  const std::string printed = r.Print();
  const size_t body = printed.find("\t<m1>");
  ASSERT_NE(std::string::npos, body) << printed;
  EXPECT_EQ("\t<m1>-1.50</m1>\n\t<m2>0.05</m2>\n\t<r>2.5</r>\n\t<f>false</f>\n\t<c>B</c>\n\t<u>4000000000</u>\n"
            "\t<l>100000000000900</l>\n\t<t>a&lt;b &amp; \x9c" "5</t>\n\t<e></e>\n</forms>\n",
            printed.substr(body));
}

TEST_F(JournalTest, RecordsAfterMidnightGoToTheNextDaysFileAndIdsGoOn) {
  On();
  FixedNow() = Local(2020, 3, 1, 23, 59, 59);
  CJournal::DoSignon(1, 1);
  Flush();
  FixedNow() = Local(2020, 3, 1, 23, 59, 59);
  CJournal::DoSignon(0, 1);   // added just before midnight, written by the first cycle after it
  FixedNow() = Local(2020, 3, 2, 0, 0, 0);
  Flush();
  EXPECT_NE(std::string::npos, Daily().find("<ID>1</ID>"));
  EXPECT_EQ(std::string::npos, Daily().find("<ID>2</ID>"));
  EXPECT_NE(std::string::npos, Daily("20200302_003.xml").find("<ID>2</ID>"));
}

// A till started again carries on from the IDs of its newest daily file (another till's file, a
// nested "ID" and a file without records do not count), so the archive merge never takes two
// records of one second for the same one.
TEST_F(JournalTest, IdsCarryOnFromTheLastRecordOfTheNewestDailyFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* firstId;   // of the first record of this run
  };
  const Case cases[] = {
      {"20200301_003.xml", "<system>\r\n\t<ID>41</ID>\r\n</system>\r\n<Signon>\r\n\t<ID>42</ID>\r\n"
                           "\t<item>\r\n\t\t<ID>900</ID>\r\n\t</item>\r\n</Signon>\r\n", "<ID>43</ID>"},
      {"20200229_003.xml", "<system>\r\n\t<ID>7</ID>\r\n</system>\r\n", "<ID>8</ID>"},
      {"20200301_004.xml", "<system>\r\n\t<ID>500</ID>\r\n</system>\r\n", "<ID>1</ID>"},
      {"20200301_003.xml", "", "<ID>1</ID>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CJournal::Reset();
    std::filesystem::remove_all(root_->Path("DATA/Journal"));
    root_->Write(std::string("DATA/Journal/") + c.file, c.text);
    On();
    CJournal::DoSystemEvent(1);
    Flush();
    const std::string text = Daily();
    EXPECT_NE(std::string::npos, text.find(std::string("<system>\r\n\t") + c.firstId)) << text;
  }
}

TEST_F(JournalTest, FailedOpenIsLoggedOncePerSeriesAndKeepsTheRecords) {
  On();
  ASSERT_TRUE(root_->Write("DATA/Journal/20200301_003.xml/x", ""));   // a folder where the file goes
  CJournal::DoSignon(1, 1);
  Flush();
  CJournal::DoSignon(1, 2);
  Flush();
  EXPECT_EQ(1, LogCount("CJournal::ThreadSweeper: could not open"));
  std::filesystem::remove_all(root_->Path("DATA/Journal/20200301_003.xml"));
  Flush();
  EXPECT_EQ(1, LogCount("CJournal::ThreadSweeper: could not open"));
  EXPECT_EQ(1, LogCount("20200301_003.xml opened"));
  EXPECT_NE(std::string::npos, Daily().find("<ID>1</ID>"));
  EXPECT_NE(std::string::npos, Daily().find("<ID>2</ID>"));
}

// ---- Archive and purge --------------------------------------------------------------------------

TEST_F(JournalTest, ArchiveToTheMasterCopiesThenArchivesAllButTheOpenFile) {
  auto master = std::make_unique<brenlo::paths::TempRoot>();   // reached through the share map
  brenlo::paths::SetInstallRoot(root_->Root());
  brenlo::paths::SetShareRoot("MASTERPC", master->Root());
  root_->Write("NetMap.TXT", "1 MASTERPC\r\n3 THISPC\r\n");
  IPLoad();
  brenlo::network::SetMasterTillOverride(1);
  On();
  EXPECT_EQ(0, CJournal::ArchiveToMaster()) << "this till is the master";
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/Journal/Archive")));
  g_IsMaster = 0;
  root_->Write("DATA/Journal/20200229_003.xml", "<old/>\n");
  CJournal::DoSignon(1, 1);
  Flush();   // today's file open in the writer
  EXPECT_EQ(1, CJournal::ArchiveToMaster());
  EXPECT_EQ("<old/>\n", master->Read("Data/Journal/20200229_003.xml"));
  EXPECT_EQ(Daily(), master->Read("Data/Journal/20200301_003.xml"));
  EXPECT_EQ("<old/>\n", root_->Read("DATA/Journal/Archive/20200229_003.xml"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/Journal/20200229_003.xml")));
  EXPECT_NE("", Daily()) << "the open file stays";
  brenlo::network::g_OfflineFromMaster = 1;
  EXPECT_EQ(0, CJournal::ArchiveToMaster());
  brenlo::network::g_OfflineFromMaster = 0;
  brenlo::network::SetMasterTillOverride(0);
  brenlo::paths::ClearShareMap();
  g_IsMaster = 1;
  master.reset();
  brenlo::paths::SetInstallRoot(root_->Root());
}

TEST_F(JournalTest, ArchiveLocalAndPurgeByTheNamesDate) {
  On();
  root_->Write("DATA/Journal/20200228_002.xml", "a");
  root_->Write("DATA/Journal/Archive/20200228_002.xml", "kept");
  root_->Write("DATA/Journal/20200229_002.xml", "b");
  CJournal::DoSignon(1, 1);
  Flush();
  g_IsMaster = 0;
  EXPECT_EQ(0, CJournal::ArchiveLocal());
  g_IsMaster = 1;
  EXPECT_EQ(1, CJournal::ArchiveLocal());
  EXPECT_EQ("b", root_->Read("DATA/Journal/Archive/20200229_002.xml"));
  EXPECT_EQ("kept", root_->Read("DATA/Journal/Archive/20200228_002.xml")) << "never replaced";
  EXPECT_EQ("a", root_->Read("DATA/Journal/20200228_002.xml"));
  EXPECT_NE("", Daily()) << "the open file stays";

  for (const char* name : {"20190610_001.xml", "20190609_001.xml", "20191399_001.xml", "notes.xml"})
    root_->Write(std::string("DATA/Journal/Archive/") + name, "x");
  FixedNow() = Local(2019, 6, 20, 12, 0, 0);
  EXPECT_EQ(1, CJournal::PurgeArchive(10));
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path("DATA/Journal/Archive/20190610_001.xml")));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/Journal/Archive/20190609_001.xml")));
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path("DATA/Journal/Archive/20191399_001.xml")));
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path("DATA/Journal/Archive/notes.xml")));
}

// ---- Merge --------------------------------------------------------------------------------------

std::string Rec(int id, int t, int till = 1) {
  return "<r><ID>" + std::to_string(id) + "</ID><T>" + std::to_string(t) + "</T><till>" + std::to_string(till) +
         "</till></r>\n";
}
// The (ID, T) of each record of a merged file, in order.
std::string Order(const std::string& xml) {
  std::string out;
  for (size_t at = 0; (at = xml.find("<ID>", at)) != std::string::npos;) {
    const size_t t = xml.find("<T>", at);
    out += xml.substr(at + 4, xml.find('<', at + 4) - at - 4) + "@" + xml.substr(t + 3, xml.find('<', t + 3) - t - 3) + " ";
    at = t;
  }
  return out;
}

TEST_F(JournalTest, MergeKeepsTheOrderOfTAndTakesDuplicatesOnce) {
  root_->Write("src.xml", Rec(2, 20) + Rec(5, 20) + Rec(9, 40));
  root_->Write("dst.xml", Rec(1, 10) + Rec(2, 20) + Rec(3, 20) + Rec(2, 20, 2) + Rec(4, 30));
  EXPECT_TRUE(CJournal::Merge(root_->Path("src.xml"), root_->Path("dst.xml")));
  const std::string merged = root_->Read("dst.xml");
  EXPECT_EQ("1@10 3@20 2@20 2@20 5@20 4@30 9@40 ", Order(merged)) << merged;
  EXPECT_EQ(2u, merged.find("xml")) << "saved with its declaration";

  // A missing destination takes the source; one that cannot be read is kept aside.
  EXPECT_TRUE(CJournal::Merge(root_->Path("src.xml"), root_->Path("new.xml")));
  EXPECT_EQ("2@20 5@20 9@40 ", Order(root_->Read("new.xml")));
  root_->Write("broken.xml", "<r><ID>1</");
  EXPECT_TRUE(CJournal::Merge(root_->Path("src.xml"), root_->Path("broken.xml")));
  EXPECT_EQ("<r><ID>1</", root_->Read("broken.xml.bad"));
  EXPECT_EQ("2@20 5@20 9@40 ", Order(root_->Read("broken.xml")));
  EXPECT_FALSE(CJournal::Merge(root_->Path("broken.xml.bad"), root_->Path("dst.xml")));
  EXPECT_EQ(1, LogCount("CJournal::Merge src1 error"));
}

// ---- Feed ---------------------------------------------------------------------------------------

// A journal server on a loopback port of its own: each connection's bytes, read to its end.
class Sink {
 public:
  explicit Sink(uint16_t port = 0) {
    brenlo::net::Ipv4 ip = 0;
    brenlo::net::ParseIpv4("127.0.0.1", ip);
    listening_ = listener_.Listen(ip, port) == 0;
  }
  int Port() const { return listener_.LocalPort(); }
  bool listening_ = false;
  // The next batch (waits up to 30 s for its connection and its end).
  std::string Next() {
    brenlo::net::TcpSocket conn;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listener_.Accept(conn)) {
      if (std::chrono::steady_clock::now() > until) return "(none)";
      Wait(listener_.Fd());
    }
    std::string got;
    char chunk[4096];
    while (std::chrono::steady_clock::now() < until) {
      int error = 0;
      const int n = conn.Receive(chunk, sizeof chunk, &error);
      if (n > 0) got.append(chunk, static_cast<size_t>(n));
      else if (n < 0 && error == brenlo::net::kWsaEwouldblock) Wait(conn.Fd());
      else break;
    }
    return got;
  }
  // Takes the next connection, reads up to `bytes` of it and closes it (a server that goes away mid-batch).
  bool Drop(size_t bytes) {
    brenlo::net::TcpSocket conn;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listener_.Accept(conn)) {
      if (std::chrono::steady_clock::now() > until) return false;
      Wait(listener_.Fd());
    }
    size_t got = 0;
    char chunk[4096];
    while (got < bytes && std::chrono::steady_clock::now() < until) {
      int error = 0;
      const int n = conn.Receive(chunk, std::min(sizeof chunk, bytes - got), &error);
      if (n > 0) got += static_cast<size_t>(n);
      else if (n < 0 && error == brenlo::net::kWsaEwouldblock) Wait(conn.Fd());
      else break;
    }
    return true;
  }

 private:
  static void Wait(int fd) {
    brenlo::net::Poller poller;
    std::vector<brenlo::net::Poller::Ready> ready;
    poller.Add(fd, brenlo::net::Poller::kReadable);
    poller.Wait(100, ready);
  }
  brenlo::net::TcpSocket listener_;
};

TEST_F(JournalTest, FeedSendsEachBatchOnAConnectionOfItsOwn) {
  Sink sink;
  ASSERT_TRUE(sink.listening_);
  On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(sink.Port()) + "\r\n");
  CJournal::DoSignon(1, 1);
  CJournal::DoSignon(0, 1);
  Flush();
  const std::string first = sink.Next();
  EXPECT_EQ(0u, first.find("<journal>\n<Signon>\n\t<ID>1</ID>\n")) << first;
  EXPECT_NE(std::string::npos, first.find("\t<ID>2</ID>\n"));
  EXPECT_EQ(std::string::npos, first.find('\r')) << "line feeds only";
  EXPECT_EQ(first.size() - 11, first.rfind("</journal>\n"));
  CJournal::DoSignon(1, 2);
  Flush();
  const std::string second = sink.Next();
  EXPECT_EQ(0u, second.find("<journal>\n<Signon>\n\t<ID>3</ID>\n")) << second;
  EXPECT_EQ(std::string::npos, second.find("<ID>1</ID>"));
}

// A batch larger than the socket takes at once goes on from its send notifications, whole and in order;
// the batch counts as ended once every byte has gone.
TEST_F(JournalTest, FeedBatchLargerThanTheSocketBufferArrivesWhole) {
  Sink sink;
  ASSERT_TRUE(sink.listening_);
  std::string text;
  for (int i = 0; text.size() < (8u << 20); ++i) text += "<Signon><ID>" + std::to_string(i) + "</ID></Signon>\n";
  CThreadJournalSocket batch(text, "127.0.0.1", sink.Port());
  ASSERT_TRUE(batch.Start());
  const std::string got = sink.Next();
  batch.Join();
  EXPECT_TRUE(batch.Ended());
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text) << "the bytes arrive in order";
}

// Batches one after another, the server gone for one of them: each that finds the server comes on a
// connection of its own with the records written since the batch before was started, the lost one's
// records only in the daily file.
TEST_F(JournalTest, FeedBatchesAfterALostOneEachComeOnAConnectionOfTheirOwn) {
  uint16_t port = 0;
  std::string first;
  {
    Sink sink;
    ASSERT_TRUE(sink.listening_);
    port = static_cast<uint16_t>(sink.Port());
    On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(port) + "\r\n");
    CJournal::DoSignon(1, 1);
    Flush();
    first = sink.Next();
  }
  CJournal::DoSignon(1, 2);   // the server is gone: refused
  Flush();
  Sink again(port);
  if (!again.listening_) GTEST_SKIP() << "the port was taken meanwhile";
  const struct {
    int server;
    const char* id;
  } batches[] = {{3, "<ID>3</ID>"}, {4, "<ID>4</ID>"}, {5, "<ID>5</ID>"}};
  EXPECT_EQ(0u, first.find("<journal>\n<Signon>\n\t<ID>1</ID>\n")) << first;
  for (const auto& b : batches) {
    CJournal::DoSignon(1, b.server);
    Flush();
    const std::string got = again.Next();
    EXPECT_EQ(0u, got.find("<journal>\n<Signon>\n\t")) << got;
    EXPECT_NE(std::string::npos, got.find(b.id)) << got;
    EXPECT_EQ(std::string::npos, got.find("<ID>2</ID>")) << "the lost batch is not sent again";
    EXPECT_EQ(got.size() - 11, got.rfind("</journal>\n")) << "one batch to the connection's end";
  }
  EXPECT_NE(std::string::npos, Daily().find("<ID>2</ID>"));
}

// The writer's batches, taken whole by the socket on the writer's own thread or gone on with by the
// feed's thread (a batch past what the socket takes at once), each arrive whole on a connection of their
// own, in the order written, and the daily file holds the same records.
TEST_F(JournalTest, FeedBatchesOfEverySizeArriveWholeEachOnAConnectionOfItsOwn) {
  Sink sink;
  ASSERT_TRUE(sink.listening_);
  On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(sink.Port()) + "\r\n");
  const struct {
    const char* name;
    int records;
    size_t nameSize;
  } cases[] = {{"one record", 1, 4},
               {"200 records", 200, 4},
               {"one record past the socket's buffer", 1, 8u << 20},
               {"one record after it", 1, 4},
               {"200 records after it", 200, 4}};
  std::string fed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string records;
    for (int i = 0; i < c.records; ++i) {
      CJournalRecord r("Signon");
      r.Text("name", std::string(c.nameSize, 'x'));
      records += r.Print();
      CJournal::Add(r);
    }
    auto next = std::async(std::launch::async, [&sink] { return sink.Next(); });
    Flush();
    const std::string batch = next.get();
    EXPECT_EQ(batch.size(), records.size() + 21);
    EXPECT_TRUE(batch == "<journal>\n" + records + "</journal>\n") << batch.substr(0, 200);
    fed += records;
  }
  EXPECT_TRUE(DailyLf() == fed);
}

// A server that closes a batch's connection before it has read it all: that batch ends (the rest of it
// is not sent again), and the batches after it arrive whole on connections of their own.
TEST_F(JournalTest, FeedBatchCutByTheServerEndsAndTheNextArriveWhole) {
  Sink sink;
  ASSERT_TRUE(sink.listening_);
  On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(sink.Port()) + "\r\n");
  CJournalRecord big("Signon");
  big.Text("name", std::string(8u << 20, 'c'));
  CJournal::Add(big);
  auto dropped = std::async(std::launch::async, [&sink] { return sink.Drop(65536); });
  Flush();   // returns once the batch has ended
  ASSERT_TRUE(dropped.get());
  for (const int server : {2, 3}) {
    SCOPED_TRACE(server);
    CJournal::DoSignon(1, server);
    auto next = std::async(std::launch::async, [&sink] { return sink.Next(); });
    Flush();
    const std::string got = next.get();
    EXPECT_EQ(0u, got.find("<journal>\n<Signon>\n\t")) << got.substr(0, 200);
    EXPECT_EQ(std::string::npos, got.find("ccc")) << "the cut batch is not sent again";
    EXPECT_EQ(got.size() - 11, got.rfind("</journal>\n")) << "one batch to the connection's end";
  }
  const std::string daily = Daily();
  EXPECT_NE(std::string::npos, daily.find("cccc"));
  EXPECT_NE(std::string::npos, daily.find("<srvno>3</srvno>"));
}

// A batch starts before the file takes its records: when the write then fails, the records stay for
// the file's next write and are not fed a second time.
TEST_F(JournalTest, FeedAfterAFailedWriteSendsEachRecordOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no device that takes nothing";
  Sink sink;
  ASSERT_TRUE(sink.listening_);
  On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(sink.Port()) + "\r\n");
  std::filesystem::create_symlink("/dev/full", root_->Path("DATA/Journal/20200301_003.xml"));
  CJournal::DoSignon(1, 1);
  Flush();
  const std::string first = sink.Next();
  EXPECT_EQ(0u, first.find("<journal>\n<Signon>\n\t<ID>1</ID>\n")) << first;
  EXPECT_EQ(1, LogCount("CJournal::ThreadSweeper: could not write"));
  std::filesystem::remove(root_->Path("DATA/Journal/20200301_003.xml"));
  CJournal::DoSignon(1, 2);
  Flush();
  const std::string second = sink.Next();
  EXPECT_EQ(0u, second.find("<journal>\n<Signon>\n\t<ID>2</ID>\n")) << second;
  EXPECT_EQ(std::string::npos, second.find("<ID>1</ID>")) << "fed once";
  EXPECT_EQ(1, LogCount("20200301_003.xml written again"));
  const std::string daily = Daily();
  EXPECT_NE(std::string::npos, daily.find("\t<ID>1</ID>\r\n")) << daily;
  EXPECT_NE(std::string::npos, daily.find("\t<ID>2</ID>\r\n")) << daily;
  EXPECT_LT(daily.find("<ID>1</ID>"), daily.find("<ID>2</ID>"));
}

TEST_F(JournalTest, FeedWithTheServerDownLosesNothingFromTheFileAndLogsNothing) {
  int port = 0;
  {
    Sink gone;   // a port that was free, and is closed again
    port = gone.Port();
  }
  On("JOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(port) + "\r\n");
  const std::string logBefore = LogText();
  CJournal::DoSignon(1, 1);
  Flush();
  CJournal::DoSignon(0, 1);
  Flush();
  EXPECT_NE(std::string::npos, Daily().find("<ID>2</ID>"));
  EXPECT_EQ(logBefore, LogText());
}

}  // namespace
