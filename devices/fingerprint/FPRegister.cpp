/*
 * Holds the fingerprint templates in memory, spread over buckets by ID, role and digit, and writes
 * them to or reads them from a flat file. A lookup walks one bucket and compares all three parts,
 * and Set replaces a match, so a key occurs at most once. None of these methods takes a lock;
 * callers that share the register must hold Lock() around them.
 */
#include "devices/fingerprint/FPRegister.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "platform/text/Text.h"

CFPRegister::CFPRegister() : buckets_(kBuckets) {}

void CFPRegister::Clear() {
  for (auto& b : buckets_) b.clear();
  size_ = 0;
}

void CFPRegister::Set(const CFPId& key, std::vector<uint8_t> templ) {
  auto& bucket = buckets_[Bucket(key)];
  for (auto& e : bucket)
    if (e.ID == key.ID && e.Role == key.Role && e.Digit == key.Digit) {
      e.Template = std::move(templ);
      return;
    }
  bucket.push_back(CFPSet{key.ID, key.Role, key.Digit, std::move(templ)});
  ++size_;
}

// The pointer leads into a bucket, so a later Set, Drop or Clear can invalidate it.
const CFPSet* CFPRegister::Find(const CFPId& key) const {
  for (const auto& e : buckets_[Bucket(key)])
    if (e.ID == key.ID && e.Role == key.Role && e.Digit == key.Digit) return &e;
  return nullptr;
}

bool CFPRegister::Drop(const CFPId& key) {
  auto& bucket = buckets_[Bucket(key)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it)
    if (it->ID == key.ID && it->Role == key.Role && it->Digit == key.Digit) {
      bucket.erase(it);
      --size_;
      return true;
    }
  return false;
}

bool CFPRegister::CheckPerson(uint32_t id, uint16_t role) const {
  for (uint16_t d = 1; d <= 10; ++d)
    if (Find(CFPId{id, role, d})) return true;
  return false;
}

uint16_t CFPRegister::FirstFreeDigit(uint32_t id, uint16_t role) const {
  for (uint16_t d = 1; d <= 10; ++d)
    if (!Find(CFPId{id, role, d})) return d;
  return 0;
}

void CFPRegister::Walk(const std::function<void(const CFPSet&)>& each) const {
  for (const auto& bucket : buckets_)
    for (const auto& e : bucket) each(e);
}

namespace {
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
}  // namespace

bool CFPRegister::WriteFlatFile(const std::string& diskPath) const {
  FILE* f = std::fopen(diskPath.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  Walk([&](const CFPSet& e) {
    std::string entry;
    Put32(entry, kFlatMark);
    const CFPId key{e.ID, e.Role, e.Digit};
    entry.append(reinterpret_cast<const char*>(&key), sizeof key);
    // Mark, 8-byte key and 52 zeros fill 64 bytes, matching the reader's pad; a 500-byte template
    // makes an entry of 64 + 4 + 500 + 4 = 572 bytes.
    entry.append(64 - entry.size(), '\0');
    Put32(entry, static_cast<uint32_t>(e.Template.size()));
    entry.append(reinterpret_cast<const char*>(e.Template.data()), e.Template.size());
    Put32(entry, kFlatEnd);
    ok = ok && std::fwrite(entry.data(), 1, entry.size(), f) == entry.size();
  });
  // fclose comes first, so that the file is closed even after a failed write and an error in
  // flushing counts too.
  return std::fclose(f) == 0 && ok;
}

// Stops at the end or at the first entry out of form and keeps those before it; true means only
// that the file opened.
bool CFPRegister::ReadFlatFile(const std::string& diskPath, const std::function<void(const CFPSet&)>& onSet) {
  FILE* f = std::fopen(diskPath.c_str(), "rb");
  if (!f) return false;
  for (;;) {
    uint32_t mark = 0, length = 0, end = 0;
    CFPId key;
    uint8_t pad[52];
    if (std::fread(&mark, 4, 1, f) != 1 || mark != kFlatMark) break;
    if (std::fread(&key, sizeof key, 1, f) != 1) break;
    if (std::fread(pad, sizeof pad, 1, f) != 1) break;
    // Checked before the vector is made, so a damaged length cannot claim huge memory.
    if (std::fread(&length, 4, 1, f) != 1 || length > kFlatMaxLength) break;
    std::vector<uint8_t> templ(length);
    // An empty template skips fread, which returns 0 for size 0 and would look like a failure. The
    // end mark is read before Set, so a cut-off entry is not registered.
    if ((length && std::fread(templ.data(), length, 1, f) != 1) || std::fread(&end, 4, 1, f) != 1 ||
        end != kFlatEnd)
      break;
    Set(key, templ);
    if (onSet) onSet(CFPSet{key.ID, key.Role, key.Digit, std::move(templ)});
  }
  std::fclose(f);
  return true;
}

std::vector<std::string> CFPRegister::DumpLines() const {
  std::vector<CFPId> keys;
  Walk([&](const CFPSet& e) { keys.push_back(CFPId{e.ID, e.Role, e.Digit}); });
  std::sort(keys.begin(), keys.end(), [](const CFPId& a, const CFPId& b) {
    return std::tie(a.Role, a.ID, a.Digit) < std::tie(b.Role, b.ID, b.Digit);
  });
  std::vector<std::string> lines;
  for (const auto& k : keys) lines.push_back(brenlo::text::Format("%u.%u.%u", k.Role, k.ID, k.Digit));
  return lines;
}
