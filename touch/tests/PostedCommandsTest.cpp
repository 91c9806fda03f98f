// Commands that return nothing are posted from worker threads without waiting; they keep their
// order with the commands that wait for an answer and with the direct readings of the panels.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "TouchFixture.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"
#include "touch/TouchText.h"

namespace touchtest {
namespace {

class PostedCommands : public TouchScreenTest {
 protected:
  void SetUp() override {
    TouchScreenTest::SetUp();
    brenlo::touch::Lib().postCommands = true;
  }
};

TEST_F(PostedCommands, AWorkerGoesOnWhileTheLibraryThreadIsBusy) {
  AddKeyPanel("TOP", 2);
  std::mutex lock;
  std::condition_variable released;
  bool go = false;
  brenlo::touch::PostToLibraryThread([&] {
    std::unique_lock<std::mutex> hold(lock);
    released.wait(hold, [&] { return go; });
  });
  auto write = std::async(std::launch::async, [] {
    KWTCellWrt("TOP", 1, 0, "posted", 0, 0, 0);
    KWTCellBackColor("TOP", 1, 4);
  });
  bool returned = write.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  {
    std::lock_guard<std::mutex> hold(lock);
    go = true;
  }
  released.notify_all();
  write.wait();
  EXPECT_TRUE(returned) << "a command that returns nothing waited for the library thread";
  // A direct reading waits for what was posted before it.
  EXPECT_EQ(brenlo::touch::CellGet("TOP", 1, 0), "posted");
  int values[3] = {};
  ASSERT_EQ(KWTCellGetCPams("TOP", 1, values), 1);
  EXPECT_EQ(values[0], 4);
}

TEST_F(PostedCommands, PostedCallsKeepTheirOrderWithCallsThatAnswer) {
  AddKeyPanel("TOP", 3);
  for (int i = 0; i < 300; ++i) {
    std::string text = "v" + std::to_string(i);
    KWTCellWrt("TOP", i % 3, 0, text.c_str(), 0, 0, 0);
    KWTSetTag("TOP", i % 3, text.c_str());
    if (i % 50 == 49) {
      // A command with an answer runs after every command posted before it.
      EXPECT_EQ(brenlo::touch::GetTag("TOP", i % 3), text);
      EXPECT_EQ(KWTPanDuplicate(("TOP#" + std::to_string(i)).c_str()), 1);
      EXPECT_EQ(brenlo::touch::CellGet(("TOP#" + std::to_string(i)).c_str(), i % 3, 0), text);
    }
  }
  EXPECT_EQ(brenlo::touch::CellGet("TOP", 2, 0), "v299");
}

// Posted or waited for, two workers never see each other's arguments or results.
TEST_F(PostedCommands, TwoWorkersNeverSeeEachOthersArguments) {
  AddKeyPanel("TOP", 2);
  auto writer = [](int cell, const char* prefix, bool& ok) {
    ok = true;
    for (int i = 0; i < 300 && ok; ++i) {
      std::string text = std::string(prefix) + std::to_string(i);
      KWTCellWrt("TOP", cell, 0, text.c_str(), 0, 0, 0);
      KWTSetTag("TOP", cell, text.c_str());
      ok = brenlo::touch::GetTag("TOP", cell) == text && brenlo::touch::CellGet("TOP", cell, 0) == text;
    }
  };
  for (bool post : {true, false}) {
    brenlo::touch::Lib().postCommands = post;
    bool okA = false, okB = false;
    std::thread a(writer, 0, "A", std::ref(okA));
    std::thread b(writer, 1, "B", std::ref(okB));
    a.join();
    b.join();
    EXPECT_TRUE(okA) << "posting " << post;
    EXPECT_TRUE(okB) << "posting " << post;
  }
}

TEST_F(PostedCommands, ItemListLinesPostedBeforeAQuestion) {
  ASSERT_EQ(OpenDefinition("SCRN M 1 x y 0 0 0\nITMS LIST 0 0 50 50 1\nENDPAN\n"), 1);
  brenlo::touch::Lib().postCommands = true;
  for (int row = 1; row <= 20; ++row)
    KWTIListWrite("LIST", row, ("line " + std::to_string(row)).c_str(), "1", "2.50", nullptr);
  KWTIListSetSelectionMode("LIST", 1);
  KWTIListSelect("LIST", 17, 1);
  EXPECT_EQ(KWTIListGetSelected("LIST", 1), 17);
  // Posted commands still pending when the screen closes run before it goes.
  KWTIListClear("LIST");
  KWTouchClose();
}

}  // namespace
}  // namespace touchtest
