// Appending one line (ended CR LF) to a text file the system shares with other writers.
#pragma once
#include <string>

namespace brenlo::consolidation {

// Opens the file of the system path for appending, writes the text with its own line ends replaced by
// one CR LF, and closes it. False when it could not be opened or written.
bool AppendLine(const std::string& systemPath, const std::string& text);

}  // namespace brenlo::consolidation
