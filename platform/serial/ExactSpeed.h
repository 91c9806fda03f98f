// A line speed without a termios constant (14400, 56000), set through the kernel's free rate (termios2).
#pragma once

namespace brenlo::serial {
// True when the line took the rate; a line that cannot (a pseudo-terminal) keeps the speed it had.
bool SetExactSpeed(int fd, int baud);
}  // namespace brenlo::serial
