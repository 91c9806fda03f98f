#include "devices/DevPoleDisp/DevPoleDisp.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/serial/SerialPort.h"

namespace {

constexpr int kWriteTimeoutMs = 1000;
std::unique_ptr<brenlo::serial::SerialPort> g_Port;   // the last port opened

int Send(const std::string& bytes) {
  if (!g_Port || !g_Port->IsOpen()) return 0;
  return g_Port->Write(bytes.data(), static_cast<int>(bytes.size()), kWriteTimeoutMs) ==
                 static_cast<int>(bytes.size())
             ? 1
             : 0;
}

std::string Cursor(int type) {
  switch (type & 0xFF) {
    case 0: return "";
    case 1: return "\x1b[H";
    default: return "\x1b[K\x1b[L";
  }
}

// The text's characters from position at of a line of 20 blanks, cut at the end of the line.
std::string Line(const char* text, int at) {
  std::string line(20, ' ');
  for (size_t i = 0; text[i] && at + static_cast<int>(i) < 20; ++i) line[static_cast<size_t>(at) + i] = text[i];
  return line;
}

}  // namespace

int CDPOpen(int port) {
  if (port < 1 || port > 9) return 0;
  auto p = std::make_unique<brenlo::serial::SerialPort>();
  if (!p->OpenExclusive(brenlo::serial::ComPath(port))) return 0;
  if (!p->ConfigureFromZero(9600)) return 0;
  g_Port = std::move(p);
  return 1;
}

int CDPClose() {
  if (!g_Port || !g_Port->IsOpen()) return 0;
  g_Port->Close();
  return 1;
}

int CursorMove(int type) {
  const std::string move = Cursor(type);
  return move.empty() ? 1 : Send(move);
}

int Brightness(int level) {
  if (level != 70 && level != 100) return 1;
  return Send(std::string("\x1b*") + (level == 70 ? '3' : '4'));
}

int ClearText() { return Send("\x0c"); }

int DisplayText(const char* text) {
  if (!text) return 0;
  return Send(Line(text, 0));
}

int DisplayTextAt(int line, int column, const char* text) {
  if (!text) return 0;
  int c = column & 0xFF;
  if (c > 20) c = 1;
  if (c < 1) c = 1;
  return Send(Cursor(line) + Line(text, c - 1));
}

int CdpWrite(int line, const char* text) {
  if (!text) return 0;
  return Send(Cursor(line) + Line(text, 0));
}
