// The configurable texts of the till by tag (FlexTextHdrs and this till's text scheme in FlexTextLines),
// cached until the configuration changes, and the "${tag}" expansion of texts that name them.
#pragma once
#include <optional>
#include <string>

// The tag's text: the line of this till's scheme, else the header's default. None when this till has no
// settings row or the tag is unknown (logged each time: misses are not cached).
std::optional<std::string> GetText(const std::string& tag);
// GetText's text, "???" for an unknown tag.
std::string Text(const std::string& tag);
// GetText's text, `fallback` for an unknown tag or an empty text.
std::string TextOr(const std::string& tag, const char* fallback);
// The tag's text used as a format for one whole number ("%d" appended when it holds none); the text
// comes from the configuration, so it goes through the checked formatter.
std::string TextFormat(const std::string& tag, int n);
// Empties the cache when this till's settings row exists (after the data monitor changed texts).
void ResetTextCache();
