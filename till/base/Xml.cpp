/*
 * Builds XML by appending indented lines to a string in each element. A nested element writes its
 * start line when constructed; when destroyed it adds its end line and passes its text to its
 * parent. It must therefore go before the parent does, and that moment sets its place among the
 * parent's lines. The value methods turn their argument into text and share AddValue.
 */
#include "till/base/Xml.h"

#include <cstdlib>

#include "platform/text/Text.h"

using brenlo::text::Format;

namespace {

std::string TagOf(const char* header) {
  std::string tag = header ? header : "";
  const size_t cut = tag.find_first_of(" \t");
  if (cut != std::string::npos) tag.resize(cut);
  return tag;
}

}  // namespace

// Writes no start line, and the destructor adds no end line without a parent, so the owner calls
// Begin and End.
CXml::CXml(const char* lineEnd) : lineEnd_(lineEnd ? lineEnd : "\n") {}

CXml::CXml(CXml* parent, const char* header) : parent_(parent) {
  // Level, line end and raw choice must be in place before Begin, which uses all three.
  level_ = parent ? parent->level_ + 1 : 1;
  lineEnd_ = parent ? parent->lineEnd_ : "\n";
  raw_ = parent ? parent->raw_ : false;
  Begin(header);
}

CXml::~CXml() {
  // Content is checked before End, because the end line itself would count as content.
  if (parent_ && HasContent()) {
    End();
    parent_->text_ += text_;
  }
}

void CXml::Begin(const char* header) {
  tag_ = TagOf(header);
  std::string whole = header ? header : "";
  if (!raw_) {
    // The attribute texts after the tag are escaped; their delimiting quotes stay.
    std::string attributes;
    for (char c : whole.substr(tag_.size())) attributes += (c == '"' || c == '\'') ? std::string(1, c) : Escape(std::string(1, c));
    whole = tag_ + attributes;
  }
  text_ += Format("%s<%s>%s", Indent(level_).c_str(), whole.c_str(), lineEnd_.c_str());
  startLength_ = text_.size();
}

void CXml::End() { text_ += Format("%s</%s>%s", Indent(level_).c_str(), tag_.c_str(), lineEnd_.c_str()); }

void CXml::Clear() {
  text_.clear();
  // With the mark at 0, text added later counts as content even without a new start line.
  startLength_ = 0;
}

std::string CXml::Escape(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

void CXml::AddValue(const char* name, const std::string& value) {
  // The value goes in as given, so a caller with free text must escape it first, as AddText does.
  text_ += Format("%s<%s>%s</%s>%s", Indent(level_ + 1).c_str(), name, value.c_str(), name, lineEnd_.c_str());
}

void CXml::AddText(const char* name, const std::string& value) { AddValue(name, raw_ ? value : Escape(value)); }
void CXml::AddUInt(const char* name, uint32_t value) { AddValue(name, Format("%u", value)); }
void CXml::AddUInt64(const char* name, uint64_t value) {
  AddValue(name, Format("%llu", static_cast<unsigned long long>(value)));
}
void CXml::AddUShort(const char* name, uint32_t value) { AddValue(name, Format("%u", value & 0xFFFFu)); }
// The cast keeps the low 16 bits with their sign: 65535 is written as -1.
void CXml::AddShort(const char* name, int32_t value) { AddValue(name, Format("%d", static_cast<int16_t>(value))); }
void CXml::AddInt(const char* name, int32_t value) { AddValue(name, Format("%d", value)); }
void CXml::AddBool(const char* name, bool value) { AddValue(name, value ? "true" : "false"); }
void CXml::AddDouble(const char* name, double value) { AddValue(name, Format("%f", value)); }

void CXml::AddDateTime(const char* name, time_t value) {
  struct tm parts {};
  localtime_r(&value, &parts);
  char buffer[32];
  strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
  AddValue(name, buffer);
}

void CXml::AddFixed(const char* name, int32_t value, int decimals) {
  if (decimals <= 0) {
    AddValue(name, Format("%d", value));
    return;
  }
  // Widened first, because the magnitude of the lowest int32_t does not fit in 32 bits.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  // Zeros fill up to one digit before the point: 5 with 2 decimals becomes "005" and then "0.05".
  std::string digits = Format("%0*lld", decimals + 1, magnitude);
  digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  AddValue(name, (value < 0 ? "-" : "") + digits);
}
