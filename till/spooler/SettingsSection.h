// One section of a small settings text file ("[name]" then key=value lines): the printer model file
// and the kitchen ticket profiles. Keys are kept in lower case, values as written.
#pragma once
#include <map>
#include <string>

namespace brenlo::spooler {

class SettingsSection {
 public:
  // Empties the map and loads the first section of that name (compared without case) from the file at
  // a system path; true when the section was found (false: no file or no such section, the map empty).
  bool Load(const std::string& path, const std::string& section);
  // The value of a key given in lower case; false when absent.
  bool Get(const std::string& key, std::string& value) const;
  // The value read as a decimal number when it is present and begins with a digit (negative numbers
  // are not accepted); else out = 0 and false.
  bool GetInt(const std::string& key, int& out) const;
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  const std::string& Name() const { return name_; }

 private:
  std::map<std::string, std::string> values_;
  std::string name_;
};

}  // namespace brenlo::spooler
