// Names the journal's records carry (a server's, a payment method's), read from the configuration
// database and kept by the thread that read them for as long as the configuration's change stamp stands:
// most records name one, and a read of the row costs far more than the record itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace brenlo::journal {

class KeptNames {
 public:
  // Reads the name of row `number` into name; false when there is no such row.
  using Reader = bool (*)(int number, std::string& name);
  explicit KeptNames(Reader read) : read_(read) {}

  // The name of `number` as kept since the stamp, else read (and kept as of the stamp before the read:
  // a change during it is seen at the next record). False when there is no such row.
  bool Get(int number, std::string& name);

 private:
  Reader read_;
  uint64_t stamp_ = 0;
  std::unordered_map<int, std::optional<std::string>> names_;   // nullopt: no such row
};

}  // namespace brenlo::journal
