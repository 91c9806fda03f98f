/*
 * Turns cursor moves and text into the display's byte sequences and writes them to one serial port
 * kept for the process. The text functions build a Command, with the cursor's bytes first and a
 * full line of 20 after them, and send it in a single write.
 */
#include "devices/DevPoleDisp/DevPoleDisp.h"

#include <cstring>
#include <memory>

#include "platform/serial/SerialPort.h"

namespace {

constexpr int kWriteTimeoutMs = 1000;
std::unique_ptr<brenlo::serial::SerialPort> g_Port;   // the last port opened

int Send(const char* bytes, int n) {
  if (!g_Port || !g_Port->IsOpen()) return 0;
  // A write cut short by the timeout counts as a failure, even though the display may have
  // received part of it.
  return g_Port->Write(bytes, n, kWriteTimeoutMs) == n ? 1 : 0;
}

// The command buffer: the cursor's bytes for a line (none for line 0), then the text functions' 20
// characters.
struct Command {
  char bytes[32];
  int n = 0;
  void Cursor(int type) {
    const char* move = (type & 0xFF) == 0 ? "" : (type & 0xFF) == 1 ? "\x1b[H" : "\x1b[K\x1b[L";
    for (; *move; ++move) bytes[n++] = *move;
  }
  // The text from position at of a line of 20 blanks, cut at the end of the line.
  void Line(const char* text, int at) {
    std::memset(bytes + n, ' ', 20);
    for (int i = 0; text[i] && at + i < 20; ++i) bytes[n + at + i] = text[i];
    n += 20;
  }
  int Send() const { return ::Send(bytes, n); }
};

}  // namespace

int CDPOpen(int port) {
  if (port < 1 || port > 9) return 0;
  // Works on a new object, so a port that fails to open or configure leaves g_Port as it was.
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
  if ((type & 0xFF) == 0) return 1;
  Command c;
  c.Cursor(type);
  return c.Send();
}

int Brightness(int level) {
  if (level != 70 && level != 100) return 1;
  const char bytes[3] = {'\x1b', '*', level == 70 ? '3' : '4'};
  return Send(bytes, 3);
}

int ClearText() { return Send("\x0c", 1); }

int DisplayText(const char* text) {
  if (!text) return 0;
  Command c;
  c.Line(text, 0);
  return c.Send();
}

int DisplayTextAt(int line, int column, const char* text) {
  if (!text) return 0;
  int col = column & 0xFF;
  // Keeps at between 0 and 19 for Line: column 5 gives 4 blanks and room for 16 characters.
  if (col > 20 || col < 1) col = 1;
  Command c;
  c.Cursor(line);
  c.Line(text, col - 1);
  return c.Send();
}

int CdpWrite(int line, const char* text) {
  if (!text) return 0;
  Command c;
  c.Cursor(line);
  c.Line(text, 0);
  return c.Send();
}
