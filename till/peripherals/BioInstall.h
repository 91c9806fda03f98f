// The fingerprint libraries and the contactless reader's of the installation, as the site's set-up lays
// them out below its root: "Exe/BinnBio/DevFinger16.so", "Exe/BinnBioVF6/DevFingerVF.so",
// "Exe/DevFingerFP.so" and "Exe/DevChipCard.so" (links to the libraries beside the program), and the templates' key "Data/Keys/biometric.key" (8 random bytes,
// mode 0600) when the root has none. What is there already is kept.
#pragma once
#include <string>

// True when every library the program's folder has was laid out and the key is there. The root's data
// folder must be there already (its letters are kept).
bool BioFPInstall(const std::string& programFolder);
