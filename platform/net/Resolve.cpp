/*
 * Turns a computer name into dotted IPv4 texts through the system's resolver, blocking the calling
 * thread meanwhile. Results are appended, so whatever the caller's list already holds stays in
 * front.
 */
#include "platform/net/Resolve.h"

#include <arpa/inet.h>
#include <netdb.h>

namespace brenlo::net {

bool LookupIPv4(const std::string& host, std::vector<std::string>& addresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0) return false;
  for (addrinfo* p = res; p; p = p->ai_next) {
    char text[INET_ADDRSTRLEN];
    auto* sin = reinterpret_cast<sockaddr_in*>(p->ai_addr);
    if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) addresses.push_back(text);
  }
  ::freeaddrinfo(res);
  return true;
}

}  // namespace brenlo::net
