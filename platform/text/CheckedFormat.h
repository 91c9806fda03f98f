// The one checked formatter: formats by a printf-style text that comes from outside the program (a
// text table, a settings file), where a conversion that does not match its argument would read
// memory it was never given. Each conversion is matched to the kind of the argument in its place.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace brenlo::text {

// One argument of a checked format, with its kind taken from its C++ type.
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };
  FormatArg(int v) : FormatArg(static_cast<long long>(v), sizeof v, true) {}
  FormatArg(unsigned v) : FormatArg(static_cast<long long>(v), sizeof v, false) {}
  FormatArg(long v) : FormatArg(static_cast<long long>(v), sizeof v, true) {}
  FormatArg(unsigned long v) : FormatArg(static_cast<long long>(v), sizeof v, false) {}
  FormatArg(long long v) : FormatArg(v, sizeof v, true) {}
  FormatArg(unsigned long long v) : FormatArg(static_cast<long long>(v), sizeof v, false) {}
  FormatArg(short v) : FormatArg(static_cast<int>(v)) {}
  FormatArg(unsigned short v) : FormatArg(static_cast<int>(v)) {}
  FormatArg(char v) : FormatArg(static_cast<int>(v)) {}
  FormatArg(unsigned char v) : FormatArg(static_cast<int>(v)) {}
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}
  FormatArg(float v) : FormatArg(static_cast<double>(v)) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "(null)") {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v.c_str()) {}

  Kind kind() const { return kind_; }
  long long integer() const { return integer_; }
  int size() const { return size_; }
  bool isSigned() const { return signed_; }
  double real() const { return real_; }
  const char* text() const { return text_; }

 private:
  FormatArg(long long v, size_t size, bool isSigned)
      : kind_(Kind::Integer), integer_(v), size_(static_cast<int>(size)), signed_(isSigned) {}
  Kind kind_;
  long long integer_ = 0;
  int size_ = 0;
  bool signed_ = true;
  double real_ = 0.0;
  const char* text_ = nullptr;
};

// Formats args by format in the C locale. Integer conversions (d i u o x X c) take integers, floating
// ones (f F e E g G a A) take reals, %s takes text, "*" takes an integer; %% is a percent sign.
// Arguments beyond the last conversion are left unused. A conversion of another kind (%n, %p,
// positional "%1$d"), a mismatch, too few arguments, or a width or precision above 1024 make the
// format unusable: false, and out holds the format's text as it stands.
bool FormatChecked(std::string_view format, std::initializer_list<FormatArg> args, std::string& out);

}  // namespace brenlo::text
