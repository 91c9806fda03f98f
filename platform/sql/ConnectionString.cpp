// Parsing, quoting and password masking of OLE DB connection strings.
#include "platform/sql/ConnectionString.h"

#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsPasswordKey(const std::string& key) {
  return brenlo::text::EqualNoCase(key, "Password") || brenlo::text::EqualNoCase(key, "Pwd");
}

}  // namespace

// Splits at each ";" outside a quoted value and keeps order and duplicates. An empty stretch, as
// in "a=1;;b=2", still gives a part with an empty key and no value, while a ";" at the very end
// adds none.
std::vector<ConnectionPart> ParseConnectionParts(const std::string& cs) {
  std::vector<ConnectionPart> parts;
  size_t i = 0;
  const size_t n = cs.size();
  while (i < n) {
    ConnectionPart part;
    // The key runs to the first single "="; "==" is an "=" inside it.
    while (i < n && cs[i] != ';') {
      if (cs[i] == '=') {
        // With "a==b=c" the pair adds one "=" and the next single one ends the key, giving key
        // "a=b" and value "c".
        if (i + 1 < n && cs[i + 1] == '=') {
          part.key += '=';
          i += 2;
          continue;
        }
        part.hasValue = true;
        ++i;
        break;
      }
      part.key += cs[i++];
    }
    part.key = std::string(brenlo::text::TrimBlanks(part.key));
    if (part.hasValue) {
      while (i < n && IsBlank(cs[i])) ++i;
      // A quote counts only as the first character after the blanks; later in a bare value it is
      // ordinary text.
      if (i < n && (cs[i] == '\'' || cs[i] == '"')) {
        const char quote = cs[i++];
        while (i < n) {
          if (cs[i] == quote) {
            // A doubled quote stands for one, so 'it''s' reads as it's. Without a closing quote
            // the value runs to the end of the string, any ";" included.
            if (i + 1 < n && cs[i + 1] == quote) {
              part.value += quote;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          part.value += cs[i++];
        }
        // Anything between the closing quote and the next ";" belongs to the value as well.
        std::string rest;
        while (i < n && cs[i] != ';') rest += cs[i++];
        part.value += brenlo::text::TrimBlanks(rest);
      } else {
        while (i < n && cs[i] != ';') part.value += cs[i++];
        part.value = std::string(brenlo::text::TrimBlanks(part.value));
      }
    }
    parts.push_back(std::move(part));
    if (i < n && cs[i] == ';') ++i;
  }
  return parts;
}

std::vector<std::pair<std::string, std::string>> ParseConnectionString(const std::string& cs) {
  std::vector<std::pair<std::string, std::string>> out;
  // A key without "=" comes out like one with an empty value; callers that must tell them apart
  // need hasValue from ParseConnectionParts.
  for (ConnectionPart& part : ParseConnectionParts(cs)) out.emplace_back(std::move(part.key), std::move(part.value));
  return out;
}

// Inverse of the quoted branch in ParseConnectionParts: a"b'c becomes 'a"b''c'. Blanks at the ends
// need quotes because the parser trims bare values.
std::string QuoteConnectionValue(const std::string& value) {
  const bool needs = value.find_first_of(";'\"") != std::string::npos ||
                     (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!needs) return value;
  // Double quotes unless the value holds one; then single quotes with each single quote doubled.
  const char quote = value.find('"') == std::string::npos ? '"' : '\'';
  std::string out(1, quote);
  for (char c : value) {
    out += c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

// An unquoted password holding ";" parses into further parts without "=", which are dropped:
// "Pwd=a;b;Server=c" gives "Pwd=****;Server=c".
std::string MaskConnectionPassword(const std::string& cs) {
  std::string out;
  bool inPassword = false;
  bool first = true;
  for (const ConnectionPart& part : ParseConnectionParts(cs)) {
    if (!part.hasValue && inPassword && !part.key.empty()) continue;   // the rest of the password
    // An empty part leaves the state as it was, so in "Pwd=a;;b" the "b" is still dropped.
    inPassword = part.hasValue ? IsPasswordKey(part.key) : inPassword && part.key.empty();
    if (!first) out += ';';
    first = false;
    std::string key;
    // The parser halved each "==" in the key, so it is doubled again here.
    for (char c : part.key) key += c == '=' ? std::string("==") : std::string(1, c);
    out += key;
    if (!part.hasValue) continue;
    out += '=';
    out += IsPasswordKey(part.key) ? std::string("****") : QuoteConnectionValue(part.value);
  }
  return out;
}

}  // namespace brenlo::sql
