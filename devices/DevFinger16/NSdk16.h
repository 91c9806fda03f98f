// The biometric client and device SDK that DevFinger16 runs over, as the library calls it: a device
// manager with plug callbacks, fingerprint devices whose capture blocks until a finger is captured or
// the capture is cancelled, the extractor and its generalisation of several templates into one,
// template records, and the biometric engine that holds enrolled subjects and identifies a probe.
// Results are 0 or above for success, a negative code for failure; objects are shared handles.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nsdk16 {

struct NObject {
  virtual ~NObject() = default;
};
using NHandle = std::shared_ptr<NObject>;

inline constexpr int kDeviceTypeFScanner = 4;
inline constexpr int kCancelled = -7;
inline constexpr int kStatusOk = 1;

struct MatchingResult {
  std::string id;
  int score = 0;
};

using DeviceFn = std::function<void(const NHandle& device)>;

class NSdk16 {
 public:
  virtual ~NSdk16() = default;
  // Device manager.
  virtual int NDeviceManagerCreateEx(NHandle& manager) = 0;
  virtual int NDeviceManagerSetDeviceTypes(const NHandle& manager, int types) = 0;
  virtual int NDeviceManagerSetAutoPlug(const NHandle& manager, int on) = 0;
  virtual int NDeviceManagerInitialize(const NHandle& manager) = 0;
  virtual int NDeviceManagerGetDeviceCount(const NHandle& manager, int& count) = 0;
  virtual int NDeviceManagerAddDeviceAddedCallback(const NHandle& manager, DeviceFn added) = 0;
  virtual int NDeviceManagerAddDeviceRemovedCallback(const NHandle& manager, DeviceFn removed) = 0;
  virtual int NDeviceManagerGetDevice(const NHandle& manager, int index, NHandle& device) = 0;
  virtual int NDeviceManagerDisconnectFromDevice(const NHandle& manager, const NHandle& device) = 0;
  // Capture into a finger object (timeout -1: none); status 1 when a finger was captured.
  virtual int NFingerCreate(NHandle& finger) = 0;
  virtual int NFrictionRidgeSetPosition(const NHandle& finger, int position) = 0;
  virtual int NBiometricDeviceCapture(const NHandle& device, const NHandle& finger, int timeout, int& status) = 0;
  virtual int NBiometricDeviceCancel(const NHandle& device) = 0;
  virtual int NFrictionRidgeGetImage(const NHandle& finger, NHandle& image) = 0;
  virtual int NObjectClone(const NHandle& object, NHandle& copy) = 0;
  // Releases an object; a device manager released stops reporting devices before this returns.
  virtual int NObjectFree(NHandle& object) = 0;
  // Extraction and generalisation.
  virtual int NfeCreate(NHandle& extractor) = 0;
  virtual int NfeExtract(const NHandle& extractor, const NHandle& image, int& status, NHandle& templ) = 0;
  virtual int NfeGeneralizeEx(const NHandle& extractor, const std::vector<NHandle>& templates, int& status,
                              int& baseIndex, NHandle& merged) = 0;
  // Serialised templates.
  virtual int NObjectGetSize(const NHandle& object, size_t& size) = 0;
  virtual int NObjectSaveToMemoryDst(const NHandle& object, uint8_t* buffer, size_t size, size_t& written) = 0;
  virtual int NFRecordCreateFromMemory(const uint8_t* bytes, size_t length, NHandle& record) = 0;
  // The biometric engine.
  virtual int NBiometricClientCreate(NHandle& engine) = 0;
  virtual int NSubjectCreateFromMemory(const uint8_t* bytes, size_t length, NHandle& subject) = 0;
  virtual int NSubjectSetIdN(const NHandle& subject, const std::string& id) = 0;
  virtual int NBiometricEngineEnroll(const NHandle& engine, const NHandle& subject, int& status) = 0;
  virtual int NBiometricEngineDelete(const NHandle& engine, const std::string& id, int& status) = 0;
  virtual int NObjectSetPropertyPA(const NHandle& engine, const std::string& name, int value) = 0;
  virtual int NBiometricEngineIdentify(const NHandle& engine, const NHandle& subject, int& status) = 0;
  virtual int NSubjectGetMatchingResults(const NHandle& subject, std::vector<MatchingResult>& results) = 0;
  // Images saved in the format the file name asks for (".bmp", ".pgm").
  virtual int NImageSaveToFileExA(const NHandle& image, const std::string& path) = 0;
  virtual std::string NErrorGetDefaultMessageExA(int code) = 0;
};

// The SDK this library runs over (the simulated one of devices/fpsim on this system).
NSdk16& Sdk();

}  // namespace nsdk16
