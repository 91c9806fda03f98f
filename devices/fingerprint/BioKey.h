// The key of the stored templates: the 8 bytes of "Data\Keys\biometric.key" below the installation
// root (made by the site's set-up, mode 0600), else the built-in default that templates enciphered
// before the file existed were written with. Never logged and never written to a script.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace biofp {

using TemplateKey = std::array<uint8_t, 8>;

// The key for the root folder (a system path such as "C:\Tpro" or an on-disk path); each key file is read once.
TemplateKey KeyFor(const std::string& root);

}  // namespace biofp
