// A transfer library that lacks KWOutReach_SetParams, as a broken or old installation gives the till:
// the other eleven names answer as a library that does nothing.
#include <cstdint>

#define STUB extern "C" __attribute__((visibility("default")))

STUB int32_t KWOutReach_Init(const char*, const char*, const char*, const char*, int32_t) { return 1; }
STUB int32_t KWOutReach_SetXferTo(const char*, const char*, const char*, int32_t, int32_t) { return 1; }
STUB int32_t KWOutReach_SetXferFrom(const char*, const char*, const char*, int32_t, int32_t) { return 1; }
STUB void* KWOutReach_SetLog(void* log) { return log; }
STUB int32_t KWOutReach_Hold(int32_t, int32_t) { return 1; }
STUB void KWOutReach_Kick() {}
STUB int32_t KWOutReach_TestConnection() { return 1; }
STUB int32_t KWOutReach_GetStatus(int32_t*, const char**) { return 0; }
STUB int32_t KWOutReach_ProbeXferTo(int32_t, int32_t*) { return 1; }
STUB void* KWOutReach_SetOnStatusChange(void* f) { return f; }
STUB void KWOutReach_CloseDown() {}
