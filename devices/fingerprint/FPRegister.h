// The register: every enrolled template of the till in memory, keyed by person ID, role and digit, in
// a hash table of 4583 buckets (hash ID x 11 + digit, so one person's digits lie in neighbouring
// buckets); its flat file and its dump. The caller holds Lock() around every use.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct CFPId {
  uint32_t ID = 0;
  uint16_t Role = 0;
  uint16_t Digit = 0;
  bool operator==(const CFPId&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(CFPId) == 8, "the key is written to the flat file as it is");

struct CFPSet {
  uint32_t ID = 0;
  uint16_t Role = 0;
  uint16_t Digit = 0;
  std::vector<uint8_t> Template;
};

class CFPRegister {
 public:
  static constexpr uint32_t kBuckets = 4583;
  static constexpr uint32_t kFlatMark = 0xA1A2A300u;
  static constexpr uint32_t kFlatEnd = 0xB1B2B300u;
  static constexpr uint32_t kFlatMaxLength = 10000;

  CFPRegister();
  std::mutex& Lock() { return mutex_; }

  static uint32_t Hash(const CFPId& key) { return key.ID * 11u + key.Digit; }
  static uint32_t Bucket(const CFPId& key) { return Hash(key) % kBuckets; }

  void Clear();
  size_t Size() const { return size_; }
  // Sets (replaces) the entry of the key.
  void Set(const CFPId& key, std::vector<uint8_t> templ);
  const CFPSet* Find(const CFPId& key) const;
  bool Drop(const CFPId& key);   // whether the key was there
  // Whether any digit 1 to 10 of the person is present; the lowest absent digit 1 to 10 (0 when all
  // ten are taken).
  bool CheckPerson(uint32_t id, uint16_t role) const;
  uint16_t FirstFreeDigit(uint32_t id, uint16_t role) const;
  // Every entry in the register's own order (bucket by bucket).
  void Walk(const std::function<void(const CFPSet&)>& each) const;

  // The flat file (markers, 64-byte head, length, template, end marker) written and read; read stops at
  // the first entry that does not hold and keeps the entries before it. onSet is told of each entry read.
  bool WriteFlatFile(const std::string& diskPath) const;
  bool ReadFlatFile(const std::string& diskPath, const std::function<void(const CFPSet&)>& onSet = {});
  // The dump lines "role.ID.digit", sorted by role, ID, digit.
  std::vector<std::string> DumpLines() const;

 private:
  std::mutex mutex_;
  std::vector<std::vector<CFPSet>> buckets_;
  size_t size_ = 0;
};
