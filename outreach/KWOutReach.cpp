// The exported functions: each hands its call to the application object.
#include "outreach/KWOutReach.h"

#include "outreach/OutReachApp.h"
#include "outreach/ThreadOutReach.h"

extern "C" {

int32_t KWOutReach_Init(const char* root, const char* server, const char* user, const char* password, int32_t port) {
  return OutReachApp().Init(root, server, user, password, port);
}

int32_t KWOutReach_SetXferTo(const char* local, const char* pattern, const char* remote, int32_t id, int32_t mode) {
  auto& app = OutReachApp();
  // AddXfer takes the remote folder first for both directions, so the local and remote texts
  // change places here. The list passed in is what makes the job an upload; the job itself records
  // no direction.
  return app.AddXfer(app.m_listXferTo, remote, pattern, local, id, mode);
}

int32_t KWOutReach_SetXferFrom(const char* remote, const char* pattern, const char* local, int32_t id, int32_t mode) {
  auto& app = OutReachApp();
  // An id already used by an upload is no duplicate here, because AddXfer compares only within the
  // list it is given.
  return app.AddXfer(app.m_listXferFrom, remote, pattern, local, id, mode);
}

int32_t KWOutReach_RemoteRemove(const char* folder, const char* name) {
  return OutReachRemoteRemove(OutReachApp(), folder, name);
}

void KWOutReach_ResetXfer() { OutReachApp().ResetXfer(); }

KWOutReachLogFn KWOutReach_SetLog(KWOutReachLogFn log) {
  // The pointer is atomic, so it may be replaced while the worker runs; a log call already under
  // way can still use the old function.
  OutReachApp().m_pLog = log;
  return log;
}

int32_t KWOutReach_Hold(int32_t id, int32_t hold) { return OutReachApp().Hold(id, hold); }

int32_t KWOutReach_RemoveId(int32_t id) { return OutReachApp().RemoveId(id); }

void KWOutReach_Kick() { OutReachApp().Kick(); }

int32_t KWOutReach_TestConnection() { return OutReachApp().TestConnection(); }

int32_t KWOutReach_GetStatus(int32_t* step, const char** error) { return OutReachApp().GetStatus(step, error); }

int32_t KWOutReach_ProbeXferTo(int32_t id, int32_t* state) { return OutReachApp().Probe(id, state); }

void KWOutReach_CloseDown() { OutReachApp().CloseDown(); }

KWOutReachStatusFn KWOutReach_SetOnStatusChange(KWOutReachStatusFn onChange) {
  OutReachApp().m_pOnStatus = onChange;
  return onChange;
}

// Two integers are read. New periods count when a pass next arms the timer, not for a wait already
// running.
void KWOutReach_SetParams(const int32_t* periods) { OutReachApp().SetParams(periods); }

}  // extern "C"
