// The mouse cursor over the till's windows: hidden for a touch-only terminal (option c) and shown
// again at the end. Callable from any thread.
#pragma once

void CursorShow(int show);
