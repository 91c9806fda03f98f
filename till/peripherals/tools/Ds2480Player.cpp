#include "till/peripherals/tools/Ds2480Player.h"

#include <algorithm>

bool Ds2480Player::Open(const std::string& device) {
  return port_.Open(device) && port_.Configure(9600, 0, 8, true);
}

void Ds2480Player::SetRoms(std::vector<std::vector<uint8_t>> roms) {
  std::lock_guard<std::mutex> hold(romsLock_);
  roms_ = std::move(roms);
}

// The search accelerator: for each ROM bit, the discrepancy flag (both values present on the bus and
// the direction asked was taken) and the bit chosen.
std::vector<uint8_t> Ds2480Player::Search(const uint8_t* directions) {
  std::lock_guard<std::mutex> hold(romsLock_);
  std::vector<const std::vector<uint8_t>*> alive;
  for (const auto& rom : roms_)
    if (rom.size() == 8) alive.push_back(&rom);
  std::vector<uint8_t> out(16, 0);
  for (int i = 0; i < 64; ++i) {
    bool zero = false, one = false;
    for (const auto* rom : alive) ((*rom)[i / 8] >> (i % 8) & 1 ? one : zero) = true;
    const bool asked = directions[(2 * i + 1) / 8] >> ((2 * i + 1) % 8) & 1;
    bool bit = one && !zero ? true : zero && !one ? false : asked;
    if (alive.empty()) bit = true;   // nobody answers: the line reads 1s
    if (zero && one) out[(2 * i) / 8] |= static_cast<uint8_t>(1 << ((2 * i) % 8));
    if (bit) out[(2 * i + 1) / 8] |= static_cast<uint8_t>(1 << ((2 * i + 1) % 8));
    alive.erase(std::remove_if(alive.begin(), alive.end(),
                               [&](const std::vector<uint8_t>* rom) { return ((*rom)[i / 8] >> (i % 8) & 1) != bit; }),
                alive.end());
  }
  return out;
}

void Ds2480Player::Byte(uint8_t b, std::vector<uint8_t>& out) {
  if (dataMode_) {
    if (b == 0xE3) {
      dataMode_ = false;
    } else if (accelerator_) {
      collected_.push_back(b);
      if (collected_.size() == 16) {
        auto answer = Search(collected_.data());
        out.insert(out.end(), answer.begin(), answer.end());
        collected_.clear();
      }
    } else if (b == 0xC1) {
      dataMode_ = false;   // the timing byte after a break (which a pseudo-terminal does not carry)
    } else {
      out.push_back(b);    // a byte sent on the bus reads back as sent
    }
    return;
  }
  if (b == 0xE1) {
    dataMode_ = true;
    collected_.clear();
  } else if (b == 0xC1) {
    // The timing byte after a break: no answer.
  } else if ((b & 0xF1) == 0xC1) {   // a bus reset
    std::lock_guard<std::mutex> hold(romsLock_);
    out.push_back(roms_.empty() ? 0xCE : 0xCD);   // 0xCD: presence; 0xCE: no device
  } else if ((b & 0xF1) == 0xB1) {
    accelerator_ = true;
  } else if ((b & 0xF1) == 0xA1) {
    accelerator_ = false;
  } else if (b == 0x0F) {
    out.push_back(0x00);   // the baud-rate parameter: 9600
  } else if ((b & 0x81) == 0x01) {
    out.push_back(static_cast<uint8_t>(b & 0xFE));   // a parameter write echoes its code
  } else if ((b & 0xF3) == 0x91) {
    out.push_back(0x93);   // a single bit written as 1 reads 1
  }
}

void Ds2480Player::Run(const std::atomic<bool>& stop) {
  Run(stop, [this](char* buffer, int length) { return port_.ReadWait(buffer, length, 50); },
      [this](const char* data, int length) { port_.Write(data, length, 1000); });
}

void Ds2480Player::Run(const std::atomic<bool>& stop, const ReadFn& read, const WriteFn& write) {
  while (!stop) {
    char in[64];
    int n = read(in, sizeof in);
    if (n <= 0) continue;
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) Byte(static_cast<uint8_t>(in[i]), out);
    if (!out.empty()) write(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
  }
}
