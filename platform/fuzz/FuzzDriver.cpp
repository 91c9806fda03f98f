// The fuzz targets' own main, for builds without libFuzzer (g++): the same command line as libFuzzer's
// ("-runs=N -seed=S -max_len=M" and corpus folders or files), so that the test suite runs every target
// the same way with either compiler. Every seed is run once, then N inputs made from the seeds by
// deterministic mutations (bits, bytes, separators, lengths, splices). A crash ends the process; a hang
// is caught by the test's time limit. It finds less than libFuzzer's coverage search: scripts/fuzz runs
// the real one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadFileBytes(const std::filesystem::path& path, Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void AddCorpus(const std::string& arg, std::vector<Bytes>& seeds) {
  std::error_code ec;
  if (std::filesystem::is_directory(arg, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());   // the same order on every machine
    for (const auto& file : files) {
      Bytes bytes;
      if (ReadFileBytes(file, bytes)) seeds.push_back(std::move(bytes));
    }
    return;
  }
  Bytes bytes;
  if (ReadFileBytes(arg, bytes)) seeds.push_back(std::move(bytes));
  else std::fprintf(stderr, "fuzz: cannot read %s\n", arg.c_str());
}

// Bytes that mean something to the system's text and binary formats.
const uint8_t kInteresting[] = {0, 0xFF, 0x7F, 0x80, 0x01, '\r', '\n', ',', '"', '\'', '[', ']', '=',
                                '<', '>', '-', ';', '*', '#', '\\', '%', ' ', '\t', '(', ')', '0', '9'};
const uint32_t kInterestingWords[] = {0, 1, 0x7F, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000,
                                      0xFFFFFFFF, 0xAA10, 0xAA18, 100, 1000, 65535};

class Mutator {
 public:
  Mutator(uint64_t seed, size_t maxLen) : rng_(seed), maxLen_(maxLen) {}

  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  void MutateOnce(Bytes& b, const std::vector<Bytes>& seeds) {
    switch (Below(9)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:  // a random byte
        if (!b.empty()) b[Below(b.size())] = static_cast<uint8_t>(rng_());
        break;
      case 2:  // a byte the formats give meaning to
        if (!b.empty()) b[Below(b.size())] = kInteresting[Below(sizeof kInteresting)];
        break;
      case 3: {  // insert a few bytes
        size_t at = Below(b.size() + 1), n = 1 + Below(8);
        for (size_t i = 0; i < n; ++i)
          b.insert(b.begin() + static_cast<long>(at), Below(2) ? kInteresting[Below(sizeof kInteresting)]
                                                              : static_cast<uint8_t>(rng_()));
        break;
      }
      case 4: {  // delete a range
        if (b.empty()) break;
        size_t at = Below(b.size()), n = 1 + Below(std::min<size_t>(b.size() - at, 64));
        b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        break;
      }
      case 5: {  // repeat a range (long lines, many records)
        if (b.empty()) break;
        size_t at = Below(b.size()), n = 1 + Below(std::min<size_t>(b.size() - at, 256));
        Bytes piece(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        size_t times = 1 + Below(16);
        for (size_t i = 0; i < times; ++i) b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
        break;
      }
      case 6: {  // a 16- or 32-bit value that counts and lengths are made of
        if (b.size() < 4) break;
        uint32_t v = kInterestingWords[Below(std::size(kInterestingWords))];
        size_t at = Below(b.size() - 3);
        size_t width = Below(2) ? 2 : 4;
        for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        break;
      }
      case 7: {  // splice with another seed
        const Bytes& other = seeds[Below(seeds.size())];
        if (other.empty()) break;
        size_t from = Below(other.size());
        size_t at = Below(b.size() + 1);
        b.resize(at);
        b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
        break;
      }
      default:  // cut short
        if (!b.empty()) b.resize(Below(b.size()));
        break;
    }
    if (b.size() > maxLen_) b.resize(maxLen_);
  }

  Bytes Next(const std::vector<Bytes>& seeds) {
    Bytes b = seeds[Below(seeds.size())];
    size_t steps = 1 + Below(4);
    for (size_t i = 0; i < steps; ++i) MutateOnce(b, seeds);
    return b;
  }

 private:
  std::mt19937_64 rng_;
  size_t maxLen_;
};

// With FUZZ_LAST_INPUT set, every input is written there before it runs, so the one that killed the
// process (a crash, a hang, memory running out) can be found and run again.
void KeepLastInput(const Bytes& b) {
  static const char* path = std::getenv("FUZZ_LAST_INPUT");
  if (!path) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void RunOne(const Bytes& b) {
  KeepLastInput(b);
  // A copy of exactly the input's size, so that reading past its end is an error the sanitizers see.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[b.size() ? b.size() : 1]);
  if (!b.empty()) std::memcpy(copy.get(), b.data(), b.size());
  LLVMFuzzerTestOneInput(copy.get(), b.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-help=1"))) {
    std::printf("usage: %s [-runs=N] [-seed=S] [-max_len=M] corpus-folder-or-file...\n"
                "Runs every seed once, then N inputs mutated from them (default 1000).\n"
                "FUZZ_LAST_INPUT=<file> keeps each input there before it runs.\n", argv[0]);
    return 0;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long runs = 1000;
  uint64_t seed = 1;
  size_t maxLen = 1 << 16;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) runs = std::strtol(arg.c_str() + 6, nullptr, 10);
    else if (arg.rfind("-seed=", 0) == 0) seed = std::strtoull(arg.c_str() + 6, nullptr, 10);
    else if (arg.rfind("-max_len=", 0) == 0) maxLen = std::strtoull(arg.c_str() + 9, nullptr, 10);
    else if (arg.rfind("-", 0) == 0) continue;   // other libFuzzer options mean nothing here
    else AddCorpus(arg, seeds);
  }
  if (seeds.empty()) seeds.push_back(Bytes{});
  for (const Bytes& s : seeds) RunOne(s);
  Mutator mutator(seed, maxLen);
  for (long i = 0; i < runs; ++i) RunOne(mutator.Next(seeds));
  std::printf("fuzz: %zu seeds and %ld mutated inputs, no crash\n", seeds.size(), runs);
  return 0;
}
