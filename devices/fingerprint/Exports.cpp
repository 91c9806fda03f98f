// The BioFP_ entry points of a fingerprint library: each forwards to CDevFPBase's member of its name.
// Compiled into every library (DevFinger16, DevFingerVF, DevFingerFP).
#include "devices/fingerprint/BioFP.h"
#include "devices/fingerprint/FPBase.h"

// Gives each library its C entry points: thin wrappers that pass their arguments on to the static
// members of CDevFPBase and add no checks or state of their own. The macro turns off C++ name
// mangling and keeps the symbols visible, so a program can look them up by plain name at run time.
// Names with C linkage cannot be overloaded, so overloads of one member need separate names here.
#define BIOFP_EXPORT extern "C" __attribute__((visibility("default")))

BIOFP_EXPORT int BioFP_Init(int mode, const char* root, int till) { return CDevFPBase::Init(mode, root, till); }
BIOFP_EXPORT int BioFP_Close() { return CDevFPBase::Close(); }
// Only the name has C linkage; the argument is still a std::string, so the caller must be C++
// built with the same string layout.
BIOFP_EXPORT int BioFP_GetError(std::string& text) { return CDevFPBase::GetError(text); }
BIOFP_EXPORT int BioFP_GetScannerCount() { return CDevFPBase::GetScannerCount(); }
// The pointer leads into a string the device owns, since GetScannerName returns a reference: the
// caller must not free it, and it holds only while that string is unchanged.
BIOFP_EXPORT const char* BioFP_GetScannerName() { return CDevFPBase::GetScannerName().c_str(); }
BIOFP_EXPORT int BioFP_Start() { return CDevFPBase::Start(); }
BIOFP_EXPORT int BioFP_Stop() { return CDevFPBase::Stop(); }
BIOFP_EXPORT int BioFP_IsFingerDown() { return CDevFPBase::IsFingerDown(); }
BIOFP_EXPORT int BioFP_IsScanned() { return CDevFPBase::IsScanned(); }
BIOFP_EXPORT int BioFP_ScanReset() { return CDevFPBase::ScanReset(); }
BIOFP_EXPORT int BioFP_RecordStart() { return CDevFPBase::RecordStart(); }
BIOFP_EXPORT int BioFP_RecordRelease() { return CDevFPBase::RecordRelease(); }
BIOFP_EXPORT int BioFP_RecordUse() { return CDevFPBase::RecordUse(); }
BIOFP_EXPORT int BioFP_RecordTry() { return CDevFPBase::RecordTry(); }
BIOFP_EXPORT int BioFP_RecordEnd() { return CDevFPBase::RecordEnd(); }
BIOFP_EXPORT int BioFP_RecordCount() { return CDevFPBase::RecordCount(); }
BIOFP_EXPORT int BioFP_RecordStoreRegister(uint32_t id, uint16_t role) { return CDevFPBase::RecordStoreRegister(id, role); }
BIOFP_EXPORT int BioFP_RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit) {
  return CDevFPBase::RecordUpdateRegister(id, role, digit);
}
BIOFP_EXPORT int BioFP_FPDataAddFromOldFile(const char* path) { return CDevFPBase::FPDataAddFromOldFile(path); }
BIOFP_EXPORT int BioFP_RemoveID(uint32_t id, uint16_t role, int writeScript) {
  return CDevFPBase::RemoveID(id, role, writeScript);
}
BIOFP_EXPORT int BioFP_ScriptID(const char* path, uint32_t id, uint16_t role) { return CDevFPBase::ScriptID(path, id, role); }
BIOFP_EXPORT int BioFP_ScriptAll(const char* path) { return CDevFPBase::ScriptAll(path); }
BIOFP_EXPORT int BioFP_ScriptAllAdd(const char* path) { return CDevFPBase::ScriptAllAdd(path); }
// A second name, without the underscore, for the same call as BioFP_ScriptAll; the next one pairs
// with BioFP_ScriptID likewise.
BIOFP_EXPORT int BioFPScriptAll(const char* path) { return CDevFPBase::ScriptAll(path); }
BIOFP_EXPORT int BioFPScriptID(const char* path, uint32_t id, uint16_t role) { return CDevFPBase::ScriptID(path, id, role); }
BIOFP_EXPORT int BioFP_PushDataPoll(const char* machine) { return CDevFPBase::PushDataPoll(machine); }
BIOFP_EXPORT int BioFP_ListAll(const char* path, uint16_t role, int counts) { return CDevFPBase::ListAll(path, role, counts); }
BIOFP_EXPORT int BioFP_RegisterLoad(const char* unused) { return CDevFPBase::RegisterLoad(unused); }
BIOFP_EXPORT int BioFP_RegisterRelease() { return CDevFPBase::RegisterRelease(); }
BIOFP_EXPORT int BioFP_RegisterCheckId(uint32_t id, uint16_t role) { return CDevFPBase::RegisterCheckId(id, role); }
BIOFP_EXPORT int BioFP_RegisterToFlatFile(const char* path) { return CDevFPBase::RegisterToFlatFile(path); }
BIOFP_EXPORT int BioFP_RegisterLoadFromFlatFile(const char* path) { return CDevFPBase::RegisterLoadFromFlatFile(path); }
BIOFP_EXPORT int BioFP_Identify(uint32_t& id, int mask, const char* file) { return CDevFPBase::Identify(id, mask, file); }
// count goes in as the room in ids and comes out as the number of IDs written, 0 when the
// identification fails.
BIOFP_EXPORT int BioFP_IdentifyN(uint32_t* ids, int* count, int mask, const char* file) {
  return CDevFPBase::Identify(ids, count, mask, file);
}
// The mask has one bit for each role and is 16 bits wide here, so roles 0 to 15 can be asked for:
// mask 5 admits roles 0 and 2. The answer is an ID, with 0 for no match.
BIOFP_EXPORT uint32_t BioFP_IdentifyCheck(uint16_t mask) { return CDevFPBase::IdentifyCheckMask(mask); }
BIOFP_EXPORT int BioFP_ImageToFile(const char* path) { return CDevFPBase::ImageToFile(path); }
BIOFP_EXPORT int BioFP_ImageToHBITMAP(void*& bitmap) { return CDevFPBase::ImageToHBITMAP(bitmap); }
BIOFP_EXPORT int BioFP_Diag(uint32_t flags, uint32_t unused) { return CDevFPBase::Diag(flags, unused); }
BIOFP_EXPORT int BioFP_Util(int type, int value) { return CDevFPBase::Util(type, value); }
BIOFP_EXPORT void BioFP_SetShareRoot(const char* computer, const char* diskRoot) {
  CDevFPBase::SetShareRoot(computer, diskRoot);
}
