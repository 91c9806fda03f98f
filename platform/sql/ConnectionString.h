// Connection strings as OLE DB reads them: "Key=Value" parts separated by ";", blanks around keys and
// values ignored, a value in single or double quotes may hold ";" and "=" (its own quote doubled),
// "==" in a key stands for one "=".
#pragma once
#include <string>
#include <vector>

namespace brenlo::sql {

struct ConnectionPart {
  std::string key;
  std::string value;
  bool hasValue = false;   // false for a part without "=" (not valid OLE DB; kept for masking)
};

// The parts of a connection string in order. An unclosed quote runs to the end of the string.
std::vector<ConnectionPart> ParseConnectionParts(const std::string& cs);

// "Key=Value;Key=Value" into its pairs (a part without '=' has an empty value).
std::vector<std::pair<std::string, std::string>> ParseConnectionString(const std::string& cs);

// A value as it must be written after "Key=": quoted when it holds ";", a quote, or blanks at
// either end, so that it reads back as the same text.
std::string QuoteConnectionValue(const std::string& value);

// The string with every password value ("Password", "Pwd") replaced by "****". Parts without "="
// that follow a password are the rest of an unquoted password holding ";" and are dropped.
std::string MaskConnectionPassword(const std::string& cs);

}  // namespace brenlo::sql
