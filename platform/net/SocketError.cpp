/*
 * Translates errno values into Windows socket error numbers and those numbers into log words, so
 * that the socket classes can report failures in one numbering. Both functions are plain look-ups
 * with a fallback that rests on the offset 10000. errno itself is never read here: the caller
 * passes the value, and must take it before another call can change it.
 */
#include "platform/net/SocketError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brenlo::net {

int WsaErrorFromErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    // Some errno values share one number, here and for ENOBUFS and ENOMEM, so the original errno
    // cannot always be regained from the result.
    case EMFILE: case ENFILE: return 10024;
    case EAGAIN: return 10035;   // EWOULDBLOCK is the same value here
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    // Keeps an unlisted errno recognisable: EPIPE, 32 on Linux, becomes 10032, which
    // SocketErrorText turns back into strerror(32).
    default: return 10000 + e;
  }
}

const char* SocketErrorText(int code) {
  switch (code) {
    case 0: return "";
    case 10004: return "interrupted";
    case 10009: return "bad file descriptor";
    case 10013: return "permission denied";
    case 10014: return "bad address";
    case 10022: return "invalid argument";
    case 10024: return "too many open files";
    case 10035: return "would block";
    case 10036: return "in progress";
    case 10037: return "already in progress";
    case 10038: return "not a socket";
    case 10039: return "no destination address";
    case 10040: return "message too long";
    case 10041: return "wrong protocol type";
    case 10042: return "protocol option not available";
    case 10043: return "protocol not supported";
    case 10045: return "operation not supported";
    case 10047: return "address family not supported";
    case 10048: return "address in use";
    case 10049: return "address not available";
    case 10050: return "network down";
    case 10051: return "network unreachable";
    case 10052: return "network reset";
    case 10053: return "connection aborted";
    case 10054: return "connection reset";
    case 10055: return "no buffer space";
    case 10056: return "already connected";
    case 10057: return "not connected";
    case 10058: return "shut down";
    case 10060: return "timed out";
    case 10061: return "connection refused";
    case 10064: return "host down";
    case 10065: return "host unreachable";
    // No case of WsaErrorFromErrno returns this number or 11001. Without their own words, 10093
    // would fall to strerror(93) and 11001 to "error 11001".
    case 10093: return "sockets not started";
    case 11001: return "host not found";
    default: break;
  }
  // Reached only by codes without words above. Both bounds are exclusive, so 10000 and 11000 go on
  // to the numbered text.
  if (code > 10000 && code < 11000) return std::strerror(code - 10000);
  // Each thread has its own buffer, but the next unknown code on the same thread overwrites it:
  // copy the text if it must last. The longest int, with its sign, fits in 32 bytes.
  thread_local char other[32];
  std::snprintf(other, sizeof other, "error %d", code);
  return other;
}

}  // namespace brenlo::net
