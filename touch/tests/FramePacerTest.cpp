// Changed cells are repainted at most once a frame: a burst of changes to a button costs one paint,
// changes spread over time paint no oftener than the frame allows, and a button deleted while its
// repaint waits is passed over.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <memory>
#include <thread>

#include "touch/FramePacer.h"
#include "touch/LibraryThread.h"
#include "touch/fpBtn.h"

namespace {

using brenlo::touch::RunOnLibraryThread;

class CountingBtn : public CfpBtn {
 public:
  CountingBtn(QWidget* parent, int id) : CfpBtn(parent, id, nullptr) {}
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CfpBtn::paintEvent(event);
  }
};

class FramePacer : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOnLibraryThread([&] {
      host_ = new QWidget;
      host_->resize(200, 60);
      first_ = new CountingBtn(host_, 1);
      first_->setGeometry(0, 0, 90, 50);
      second_ = new CountingBtn(host_, 2);
      second_->setGeometry(100, 0, 90, 50);
      host_->show();
    });
    // Shown: both paint once before the test starts counting.
    ASSERT_TRUE(WaitFor([&] { return first_->paints > 0 && second_->paints > 0; }));
    Settle();
    RunOnLibraryThread([&] { first_->paints = second_->paints = 0; });
  }
  void TearDown() override {
    RunOnLibraryThread([&] { delete host_; });
  }

  // Polls on the library thread until `done` holds (at most two seconds).
  template <typename F>
  bool WaitFor(F done) {
    for (int i = 0; i < 400; ++i) {
      bool ok = false;
      RunOnLibraryThread([&] { ok = done(); });
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Lets any frame still due be painted.
  void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(4 * brenlo::touch::kFrameMilliseconds)); }
  int Paints(CountingBtn* b) {
    int n = 0;
    RunOnLibraryThread([&] { n = b->paints; });
    return n;
  }

  QWidget* host_ = nullptr;
  CountingBtn* first_ = nullptr;
  CountingBtn* second_ = nullptr;
};

TEST_F(FramePacer, ABurstOfChangesIsPaintedOnce) {
  RunOnLibraryThread([&] {
    for (int i = 0; i < 50; ++i) {
      first_->SetText("text " + std::to_string(i));
      second_->SetBackColor(uint32_t(i));
      second_->SetForeColor(uint32_t(i));
    }
  });
  ASSERT_TRUE(WaitFor([&] { return first_->paints > 0 && second_->paints > 0; }));
  Settle();
  EXPECT_EQ(Paints(first_), 1);
  EXPECT_EQ(Paints(second_), 1);
}

TEST_F(FramePacer, ChangesSpreadOverTimePaintNoOftenerThanTheFrame) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    RunOnLibraryThread([&] { first_->SetText("text " + std::to_string(i)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Settle();
  int paints = Paints(first_);
  EXPECT_GE(paints, 1);
  // One paint at once, then at most one a frame while the changes went on, and the last one after.
  EXPECT_LE(paints, 2 + int(elapsed / brenlo::touch::kFrameMilliseconds)) << elapsed << " ms";
  EXPECT_LT(paints, 20);
}

TEST_F(FramePacer, AButtonDeletedWhileItsRepaintWaitsIsPassedOver) {
  RunOnLibraryThread([&] {
    first_->SetText("gone");
    second_->SetText("stays");
    delete first_;
    first_ = nullptr;
  });
  ASSERT_TRUE(WaitFor([&] { return second_->paints > 0; }));
}

}  // namespace
