/*
 * Gives the trading layer's shutdown, time-out and close values their idle start.
 */
#include "till/shell/svc/TradingState.h"

volatile int g_ShutdownState = 0;
char g_StopWord[9] = "";
int g_ServerTimeoutSeconds = 0;
volatile int g_ServerTimedOut = 0;
std::atomic<int> g_TillCloseRequested{0};
