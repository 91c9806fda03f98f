// OPOS controls (the card reader, line display, cash drawer and keylock controls of a POS terminal),
// reached as their hosts reach them: a control object made from its class id, methods invoked and
// properties set or read by dispatch id, and an event sink. The controls themselves are Windows COM
// objects with no Linux form; here every class id gives the simulated control below.
//
// The simulator, below the installation root in sim/opos/ (without that folder every Open fails with
// 109, as on a terminal whose devices are not configured):
// - every method call is one line of calls.log, "<device name> <method>(<arguments>)" with texts in
//   double quotes, and every property set "<device name> <property>=<value>";
// - a file dropped into events/ plays events, one a line, the files taken in name order and removed:
//     <device> data <status hex> <track1>|<track2>|<track3>     a card (DataEvent once data events are on;
//                                                               "|t1|t2|t3" with an opening bar too)
//     <device> directio <number> <text>                         DirectIOEvent
//     <device> error <result> <extended>                        ErrorEvent
//     <device> drawer 0|1                                       the drawer closed or opened
//     <device> key <text>                                       a coded key in the keylock
//     Test press                                                a press of the bridge's test button
// - the device names it knows are those of the terminals' standard configuration and the lines of
//   devices.txt.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace brenlo::opos {

// OPOS result codes.
constexpr int32_t kSuccess = 0;
constexpr int32_t kClosed = 101;
constexpr int32_t kNotClaimed = 103;
constexpr int32_t kDisabled = 105;
constexpr int32_t kIllegal = 106;
constexpr int32_t kNoExist = 109;

// A dispatch argument or property value: a number (booleans 0 and 1) or a text.
using Value = std::variant<int32_t, std::string>;
// A text's number (0 when it has none), a number's text.
inline int32_t AsInt(const Value& v) {
  if (const int32_t* n = std::get_if<int32_t>(&v)) return *n;
  return static_cast<int32_t>(std::strtol(std::get<std::string>(v).c_str(), nullptr, 10));
}
inline std::string AsText(const Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return std::to_string(std::get<int32_t>(v));
}

class IOposEvents {
 public:
  virtual ~IOposEvents() = default;
  // An event of the control by its event dispatch id; arguments passed by reference may be changed.
  virtual void OnOposEvent(int dispid, std::vector<Value>& args) = 0;
};

class IOposControl {
 public:
  virtual ~IOposControl() = default;
  // A method by dispatch id: its OPOS result (0 success); 106 for an id the control does not have.
  virtual int32_t Invoke(int dispid, const std::vector<Value>& args = {}) = 0;
  // A property set: its OPOS result.
  virtual int32_t Set(int dispid, const Value& value) = 0;
  // A property read (0 or "" for one never set).
  virtual Value Get(int dispid) = 0;
  // The sink of the control's events; null stops them (and waits for an event being delivered on
  // another thread, so the sink may go once it returns).
  virtual void Advise(IOposEvents* sink) = 0;
};

// Makes a control of a class id (the hosts' way to their controls; a library gets it from its host).
using ControlFactory = std::unique_ptr<IOposControl> (*)(const std::string& classId);

// The control of the class id ("{CCB90122-B81E-11D2-AB74-0040054C3719}", any case), null for a class
// no control stands for.
std::unique_ptr<IOposControl> CreateControl(const std::string& classId);

// Where the simulator's lines of trouble go (a bad event line, an event for no open device): the host
// program's log; stderr until one is set.
void SetLogSink(void (*sink)(const char* line));

// The simulator's folder, <root>/sim/opos.
std::string SimFolder();
// Plays the event files waiting now on the calling thread (a driver that dropped one and goes on at
// once); the number of event lines taken.
int SimPoll();

}  // namespace brenlo::opos

namespace brenlo::opos {
// The bridge library's test button: called for each "Test press" line.
void SetTestButtonSink(void (*press)());
}  // namespace brenlo::opos
