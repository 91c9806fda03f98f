// The terminal devices of DevPanel5 other than the serial ports: card reader, buzzer, keylock and
// clerk-key readers, drawer, matrix keyboard, back-light (one object each, living with the library).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace brenlo::devpanel5 {

class CMcr {
 public:
  int Open(int mode, const uint8_t* framing);   // framing: six sentinel bytes
  int Readx(char* track1, int* length1, char* track2, int* length2);
  int ReadEx(char* t1, int* l1, int* s1, char* t2, int* l2, int* s2, char* t3, int* l3, int* s3);
  int Read3Raw(char* buffer, int* length);
  int Error() const { return error_; }

 private:
  int32_t error_ = 0;
  uint8_t track_[224] = {};
  uint8_t raw_[391] = {};
};

// The buzzer: a beep on device type 1 is the driver's tone switched off by a worker once the time to
// sound has run out (overlapping beeps merge); on other types the worker sounds the PC speaker.
class CBuzzer {
 public:
  ~CBuzzer();
  void OneShot(int durationMs, int pitchHz);
  void On(int pitchHz);
  void Off();
  void Join();   // waits for the worker of the last beep

 private:
  void Worker(bool driverBuzzer, int durationMs, int pitchHz);
  std::mutex lock_;              // starting and joining workers
  std::thread worker_;
  std::atomic<int32_t> remaining_{0};
  std::atomic<int32_t> pitch_{0};
  std::atomic<int32_t> duration_{0};
};

class CClerkKey {
 public:
  uint16_t Code();
  void Open(int on);
};

// The contactless clerk-key readers: the device "\\.\CLC_2K", or the outside library TplCLK.
class CCLKeyBase {
 public:
  virtual ~CCLKeyBase() = default;
  virtual int Available() = 0;
  virtual int Read(uint8_t key[8]) = 0;
};

class CCLKey : public CCLKeyBase {
 public:
  int Available() override;
  int Read(uint8_t key[8]) override;

 private:
  struct Handle;
  std::shared_ptr<Handle> handle_;
  bool available_ = false;
  bool decided_ = false;
};

class CCLKeyTpl : public CCLKeyBase {
 public:
  int Available() override;
  int Read(uint8_t key[8]) override;

 private:
  void* library_ = nullptr;
  void* entry_ = nullptr;
  bool available_ = false;
  bool decided_ = false;
};

class CDrawer {
 public:
  void Open(int drawer);
  int IsOpen(int drawer);
};

class CMatrixKey {
 public:
  int Open();
  int Enable(int on);
  void Reset() { enabled_ = 0; }

 private:
  int32_t error_ = 0;
  std::atomic<int32_t> enabled_{0};
};

class CLCDControl {
 public:
  int Brightness(int level);
};

// The clerk-key reader of a device type (none for 0, TplCLK for 6, the device otherwise), and its end.
void ClerkKeyReaderInit(int type);
void ClerkKeyReaderClose();
CBuzzer& Buzzer();
CMatrixKey& Matrix();

}  // namespace brenlo::devpanel5
