// The terminal library played on a folder: the port's arguments recorded, a request written and its
// answer read, the time-out, the cancel from another thread, and every call failing without a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "devices/ComConcert/ComConcert.h"
#include "platform/dynlib/DynLib.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace {

// Binds the four functions by name at run time, as the card driver does, so a renamed or
// unexported function shows up here and not only in the driver.
struct Library {
  ConcertStartFn start = nullptr;
  ConcertTransactionFn transaction = nullptr;
  ConcertStopFn stop = nullptr;
  ConcertCancelFn cancel = nullptr;
  Library() {
    void* lib = brenlo::dynlib::Load("libComConcert.so");
    start = reinterpret_cast<ConcertStartFn>(brenlo::dynlib::Symbol(lib, "ConcertStart"));
    transaction = reinterpret_cast<ConcertTransactionFn>(brenlo::dynlib::Symbol(lib, "ConcertTransaction"));
    stop = reinterpret_cast<ConcertStopFn>(brenlo::dynlib::Symbol(lib, "ConcertStop"));
    cancel = reinterpret_cast<ConcertCancelFn>(brenlo::dynlib::Symbol(lib, "ConcertCancel"));
  }
  // The test must see true here before it calls through the pointers, which stay null for a name
  // that was not found.
  bool Bound() const { return start && transaction && stop && cancel; }
};

std::string ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  brenlo::file::ReadWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The steps share one process-wide request counter, so their order fixes the file names: the first
// exchange is REQ0001, the timed-out one REQ0002, the cancelled one REQ0003.
TEST(ComConcert, RequestWrittenAnswerReadTimeoutAndCancel) {
  Library lib;
  ASSERT_TRUE(lib.Bound()) << "the four names are exported";
  brenlo::paths::TempRoot dir;
  ::setenv("CONCERTSIM_DIR", dir.Root().c_str(), 1);
  ASSERT_EQ(0, lib.start(4, 9600, 7, 2, 0, 0));
  EXPECT_EQ("4 9600 7 2 0 0\n", ReadAll(dir.Path("START.TXT")));

  char request[kConcertRequestSize];
  // The bytes run from 0 to 31 and so begin with a zero. Comparisons of the request must therefore
  // give its size and not stop at a terminator.
  for (size_t i = 0; i < sizeof request; ++i) request[i] = static_cast<char>(i);
  // Plays the terminal: it waits at most 500 times 10 ms, about 5 s, for the request, well within
  // the 10 s the exchange allows.
  std::thread terminal([&] {
    for (int i = 0; i < 500 && !brenlo::paths::FileExists(dir.Path("REQ0001.BIN")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string answer = "000" "0" "..........C02AB";
    brenlo::file::WriteFileAtomic(dir.Path("ANS0001.BIN"), answer.data(), answer.size());
  });
  char answer[kConcertAnswerSize];
  // Filled with 'x' so that the later string comparison also proves the zero fill: the answer has
  // 19 bytes and the string ends there only if the library cleared the rest.
  std::memset(answer, 'x', sizeof answer);
  EXPECT_EQ(0, lib.transaction(request, answer, 10000));
  terminal.join();
  EXPECT_EQ(std::string(request, sizeof request), ReadAll(dir.Path("REQ0001.BIN")));
  EXPECT_EQ("0000..........C02AB", std::string(answer));
  EXPECT_FALSE(brenlo::paths::FileExists(dir.Path("ANS0001.BIN"))) << "an answer is taken once";

  EXPECT_NE(0, lib.transaction(request, answer, 100)) << "no answer in time";
  EXPECT_TRUE(brenlo::paths::FileExists(dir.Path("REQ0002.BIN")));

  // The cancel has to wait for the request file: ConcertTransaction clears the cancel flag before
  // it writes the request, so an earlier cancel would be lost.
  std::thread operatorCancels([&] {
    for (int i = 0; i < 500 && !brenlo::paths::FileExists(dir.Path("REQ0003.BIN")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lib.cancel();
  });
  EXPECT_NE(0, lib.transaction(request, answer, 60000)) << "the cancel ends the wait";
  operatorCancels.join();
  EXPECT_EQ(0, lib.stop());
  EXPECT_NE(0, lib.transaction(request, answer, 100)) << "the port is closed";

  ::unsetenv("CONCERTSIM_DIR");
  EXPECT_NE(0, lib.start(4, 9600, 7, 2, 0, 0)) << "no terminal: as a missing port";
  EXPECT_NE(0, lib.transaction(request, answer, 100));
}

}  // namespace
