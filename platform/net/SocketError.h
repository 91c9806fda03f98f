// Socket errors as the system logs and compares them: the Windows socket error numbers (10004 to
// 10093), mapped from the errno values of this machine.
#pragma once

namespace brenlo::net {

// The Windows socket error number of an errno value; 0 for 0. An errno without a Windows
// counterpart becomes 10000 + errno.
int WsaErrorFromErrno(int errnoValue);

// What a socket error number means, in the words the logs use ("address in use", "connection
// refused"): "" for 0, the machine's own text for 10000 + errno, "error <code>" for any other.
const char* SocketErrorText(int wsaCode);

inline constexpr int kWsaEintr = 10004;
inline constexpr int kWsaEwouldblock = 10035;

}  // namespace brenlo::net
