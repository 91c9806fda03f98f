// Address look-up of computers by name. The sockets of the inter-till network and the printers sit
// beside it in platform/net.
#pragma once
#include <string>
#include <vector>

namespace brenlo::net {

// The IPv4 addresses of a computer name ("%d.%d.%d.%d"), a dotted address giving itself; false when
// the name cannot be looked up.
bool LookupIPv4(const std::string& host, std::vector<std::string>& addresses);

}  // namespace brenlo::net
