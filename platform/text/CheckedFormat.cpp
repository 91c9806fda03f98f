// The checked formatter: parses each conversion of a format from outside and fills it only from an
// argument of the matching kind.
#include "platform/text/CheckedFormat.h"

#include <cstdint>
#include <cstring>

#include "platform/text/Text.h"

namespace brenlo::text {

namespace {

constexpr long kFieldMax = 1024;   // widest field or precision a format may ask for

// Digits at format[i]; false when the number is larger than kFieldMax.
bool ReadField(std::string_view format, size_t& i, long& value) {
  value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    value = value * 10 + (format[i++] - '0');
    if (value > kFieldMax) return false;
  }
  return true;
}

// An integer argument as an unsigned conversion reads it: cut to the argument's own width.
unsigned long long AsUnsigned(const FormatArg& arg) {
  const auto v = static_cast<unsigned long long>(arg.integer());
  return arg.size() >= 8 ? v : v & ((1ull << (8 * arg.size())) - 1);
}

}  // namespace

bool FormatChecked(std::string_view format, std::initializer_list<FormatArg> args, std::string& out) {
  std::string result;
  const FormatArg* next = args.begin();
  auto take = [&](FormatArg::Kind kind) -> const FormatArg* {
    if (next == args.end() || next->kind() != kind) return nullptr;
    return next++;
  };
  auto refuse = [&] {
    out.assign(format);
    return false;
  };
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find('%', i);
    result.append(format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
    if (percent == std::string_view::npos) break;
    i = percent + 1;
    if (i < format.size() && format[i] == '%') {
      result += '%';
      ++i;
      continue;
    }
    // %[flags][width][.precision][length]conversion, rebuilt with the argument's own type.
    std::string spec = "%";
    while (i < format.size() && std::strchr("-+ #0", format[i])) spec += format[i++];
    long width = 0, precision = 0;
    bool hasWidth = false, hasPrecision = false;
    if (i < format.size() && format[i] == '*') {
      const FormatArg* w = take(FormatArg::Kind::Integer);
      if (!w || w->integer() > kFieldMax || w->integer() < -kFieldMax) return refuse();
      width = static_cast<long>(w->integer());
      hasWidth = true;
      ++i;
    } else {
      const size_t start = i;
      if (!ReadField(format, i, width)) return refuse();
      hasWidth = i > start;
      if (i < format.size() && format[i] == '$') return refuse();   // positional arguments
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      hasPrecision = true;
      if (i < format.size() && format[i] == '*') {
        const FormatArg* p = take(FormatArg::Kind::Integer);
        if (!p || p->integer() > kFieldMax) return refuse();
        precision = static_cast<long>(p->integer());
        ++i;
      } else if (!ReadField(format, i, precision)) {
        return refuse();
      }
    }
    if (hasWidth) spec += Format("%ld", width);
    if (hasPrecision) spec += precision < 0 ? std::string() : Format(".%ld", precision);
    while (i < format.size() && std::strchr("hlLqjzt", format[i])) ++i;   // the argument's type decides
    if (i >= format.size()) return refuse();
    const char conversion = format[i++];
    if (std::strchr("di", conversion)) {
      const FormatArg* a = take(FormatArg::Kind::Integer);
      if (!a) return refuse();
      // An unsigned argument narrower than 64 bits already holds its value as a signed one.
      if (a->isSigned() || a->size() < 8) result += Format((spec + "lld").c_str(), a->integer());
      else result += Format((spec + "llu").c_str(), AsUnsigned(*a));
    } else if (std::strchr("uoxX", conversion)) {
      const FormatArg* a = take(FormatArg::Kind::Integer);
      if (!a) return refuse();
      result += Format((spec + "ll" + conversion).c_str(), AsUnsigned(*a));
    } else if (conversion == 'c') {
      const FormatArg* a = take(FormatArg::Kind::Integer);
      if (!a) return refuse();
      result += Format((spec + "c").c_str(), static_cast<int>(a->integer()));
    } else if (std::strchr("fFeEgGaA", conversion)) {
      const FormatArg* a = take(FormatArg::Kind::Real);
      if (!a) return refuse();
      result += Format((spec + conversion).c_str(), a->real());
    } else if (conversion == 's') {
      const FormatArg* a = take(FormatArg::Kind::Text);
      if (!a) return refuse();
      result += Format((spec + "s").c_str(), a->text());
    } else {
      return refuse();   // %n, %p and anything unknown
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace brenlo::text
