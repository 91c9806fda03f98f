// The till's own hosts of the terminals' standard OPOS controls (platforms 5 to 11 and 13), behind the
// router of Opos.h: COPOSDialog hosts the card reader (which on platforms 11 and 13 also reports
// iButton keys), two drawers and a display; COPOSDialog2 a display alone on the thread COPOSThread, so
// that writing and scrolling the customer display never waits for the card reader. Each host is a
// hidden window with a message thread of its own (OposWindow.h): the operations change the host's
// state under its own lock and post commands, and every control call happens on the host's thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "devices/OposBridge/DeviceOPOS.h"
#include "platform/opos/Opos.h"
#include "till/peripherals/OposWindow.h"

// The display work both hosts share: two row records, the clear flag and the marquee.
class COposDisplayHost : public CDeviceOPOS {
 public:
  void DisplayText(int row, int column, const char* text) override;
  void DisplayClear() override;
  void DisplayMarquee(int row, const char* text) override;
  int DispClose() override;
  void DispSetDirection(int direction) override;

  // Timer 1: one marquee step (a window of 20 characters moved by one).
  void MarqueeStep();
  bool DisplayEnabled() const { return dispEnabled_; }
  COposWindow& Window() { return window_; }

  static constexpr int kStepMs = 200;

 protected:
  // controlLock serialises this host's display control calls (lock A or lock B).
  COposDisplayHost(std::mutex& controlLock) : controlLock_(controlLock) {}
  // The display commands of message 1034 with first parameter 1.
  void DisplayCommand(int action);
  virtual void DisplayOpen() = 0;

  struct Row {
    bool pending = false;
    std::string text;
    int column = 1;
  };
  std::mutex& controlLock_;
  std::mutex own_;   // rows, clear flag, marquee
  Row rows_[2];
  bool clear_ = false;
  std::atomic<bool> marqueeRunning_{false};
  std::string marquee_;
  int marqueeRow_ = 1, marqueePos_ = 0, marqueeLen_ = 0;
  bool clearFirst_ = false;
  int direction_ = 3;   // 3 left, 4 right
  std::atomic<bool> dispEnabled_{false};
  std::string dispName_;
  std::unique_ptr<brenlo::opos::IOposControl> disp_;
  int startResult_ = 0;
  COposWindow window_;   // last: its thread ends before the state it serves goes
};

class COPOSDialog : public COposDisplayHost, private brenlo::opos::IOposEvents {
 public:
  // ibuttonThroughReader: platform 11's iButton keys come on the card reader's track 2.
  COPOSDialog(int platform, bool ibuttonThroughReader);
  ~COPOSDialog() override;
  // The hidden window and its controls; false when the window cannot be made (nothing opens then).
  bool Create();
  int MsrStartup(const std::string& name);
  int DrawerStartup(int drawer, const std::string& name);
  int DispStartup(const std::string& name);

  int McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) override;
  int McrIButtonStatus(std::string& key, int& present) override;
  int McrIButtonSeen() override;
  int DrawerOpenDrawer(int drawer) override;
  int DrawerIsOpen(int drawer) override;
  int DrawersClose() override;
  int KeyLockClose() override { return 1; }
  void Finish() override;

  // The card reader's events (the control's sink); public for the tests that play them directly.
  void DataEventMsr1(int32_t status);
  void DirectIOEventMsr1(int32_t number, const std::string& text);
  void ErrorEventMsr1(int32_t result, int32_t extended);
  void StatusUpdateEventMsr1(int32_t status);

  // Lock A: the card reader and drawer control calls; lock B: the second host's display calls.
  static std::mutex& LockA();
  static std::mutex& LockB();

 private:
  void OnOposEvent(int dispid, std::vector<brenlo::opos::Value>& args) override;
  void Command(int first, int second);
  void DisplayOpen() override;
  // Open, claim and enable one device; the stored result (0 success).
  int OpenDevice(brenlo::opos::IOposControl& control, const std::string& name);

  const int platform_;
  const bool ibutton_;
  std::unique_ptr<brenlo::opos::IOposControl> msr_, drawer_[2];
  std::string msrName_, drawerName_[2];
  bool msrEnabled_ = false, cardData_ = false;
  std::string tracks_[3];
  std::string ibutKey_;
  std::atomic<int> ibutPresent_{0}, ibutEvent_{0}, ibutSeen_{0};
  bool drawerEnabled_[2] = {false, false};
  std::atomic<int> drawerState_[2] = {0, 0};
};

class COPOSDialog2 : public COposDisplayHost {
 public:
  COPOSDialog2();
  ~COPOSDialog2() override;
  int DispStartup(const std::string& name);
  void Finish() override { DispClose(); }
  // Made on the window's own thread (COPOSThread) by Create's start step.
  bool Create(std::function<void()> start);

 private:
  void DisplayOpen() override;
};

// The display thread: makes COPOSDialog2 on a thread of its own named "COPOSThread", opens the display
// by name and reports whether it works (the application's message 1806), then serves the display.
class COPOSThread {
 public:
  // ready(enabled) runs on the new thread once the display's start-up is over. False when the thread
  // cannot be started.
  bool Start(const std::string& displayName, std::function<void(int enabled)> ready);
  COPOSDialog2* Dialog() { return dialog_.get(); }
  // Ends the thread, waiting at most timeoutMs (then let go with its state kept alive); true when it
  // ended in time.
  bool Stop(int timeoutMs);

 private:
  std::unique_ptr<COPOSDialog2> dialog_;
};
