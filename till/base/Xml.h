// The nested element writer of the till's XML records (the back-office transfer file, the exports and
// the outside-system requests). An element collects its text; a nested element hands its text to its
// parent when it is destroyed, and only when something was added to it after its start line.
//
// Lines: a start line "<header>" and an end line "</tag>" at the element's own indentation, one value
// line "<name>value</name>" per value at the next level; two blanks per level. Text values have
// "&", "<", ">" and quotes escaped, so that a value never breaks the record around it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

class CXml {
 public:
  // An element without a parent: level 1, lines ended by lineEnd. Begin writes its start line.
  explicit CXml(const char* lineEnd = "\n");
  // A nested element: level and line end of the parent + 1; the start line holds the whole header,
  // the tag is the header up to its first blank or tab.
  CXml(CXml* parent, const char* header);
  virtual ~CXml();
  CXml(const CXml&) = delete;
  CXml& operator=(const CXml&) = delete;

  // Sets the tag from the header and writes the start line.
  void Begin(const char* header);
  // The end line of the element's own tag at its own level.
  void End();

  void AddText(const char* name, const std::string& value);
  void AddUInt(const char* name, uint32_t value);
  void AddUInt64(const char* name, uint64_t value);
  void AddUShort(const char* name, uint32_t value);   // low 16 bits, unsigned
  void AddShort(const char* name, int32_t value);     // low 16 bits, signed
  void AddInt(const char* name, int32_t value);       // "%d"
  void AddBool(const char* name, bool value);
  void AddDouble(const char* name, double value);     // "%f"
  void AddDateTime(const char* name, time_t value);   // local "%Y-%m-%dT%H:%M:%S"
  // An integer with `decimals` implied decimals: 2 gives -5 as -0.05 and 12345 as 123.45; 0 or less
  // the plain integer.
  void AddFixed(const char* name, int32_t value, int decimals);

  const std::string& Text() const { return text_; }
  const std::string& Tag() const { return tag_; }
  int Level() const { return level_; }
  // Something was added after the start line.
  bool HasContent() const { return text_.size() > startLength_; }
  void Clear();

  static std::string Escape(const std::string& value);
  // Texts written as given, for a reader that needs the old bytes (per-till "XMLRAWTEXT" 1); nested
  // elements take their parent's choice.
  void SetRawText(bool raw) { raw_ = raw; }

 protected:
  void AddValue(const char* name, const std::string& value);
  std::string Indent(int level) const { return std::string(2 * static_cast<size_t>(level), ' '); }

  CXml* parent_ = nullptr;
  std::string text_;
  std::string tag_;
  std::string lineEnd_;
  int level_ = 1;
  size_t startLength_ = 0;
  bool raw_ = false;
};
