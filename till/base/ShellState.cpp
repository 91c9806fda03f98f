/*
 * Defines the shell's shared flags, which start at zero or empty.
 */
#include "till/base/ShellState.h"

std::atomic<int> g_ShutdownState{0};
char g_StopWord[9] = "";
int g_ServerTimeoutSeconds = 0;
std::atomic<int> g_ServerTimedOut{0};
std::atomic<int> g_TillCloseRequested{0};
