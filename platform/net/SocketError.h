// Socket errors as the system logs and compares them: the Windows socket error numbers (10004 to
// 10093), mapped from the errno values of this machine.
#pragma once

namespace brenlo::net {

// The Windows socket error number of an errno value; 0 for 0. An errno without a Windows
// counterpart becomes 10000 + errno, which the log names "Whatever".
int WsaErrorFromErrno(int errnoValue);

inline constexpr int kWsaEintr = 10004;
inline constexpr int kWsaEwouldblock = 10035;

}  // namespace brenlo::net
