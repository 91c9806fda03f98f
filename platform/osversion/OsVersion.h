// The running kernel's version as the kernel reports it (uname(2)): "6.1.0-18-amd64" gives 6 and 1.
#pragma once
#include <string>

namespace brenlo::osversion {

// True with the release's major and minor numbers; false when the release cannot be read or parsed.
bool KernelVersion(int& major, int& minor);
// The numbers of a release text ("6.1.0-18-amd64"); false when it does not start with "N.N".
bool ParseRelease(const std::string& release, int& major, int& minor);

}  // namespace brenlo::osversion
