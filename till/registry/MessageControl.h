// `CYQMessageControl`: user messages between tills, hand-held devices, servers and the notice board.
// Anyone writes a message as a small text file into the master's inbox "DATA\Messages"; the master
// gives each accepted file a time-ordered name in its store "DATA\MessageStore" and indexes which
// targets still have to read it. A target reads its oldest message and confirms it; the last
// confirmation, or the expiry, deletes the file. Other tills reach the master's store through commands
// 43 (fetch) and 44 (confirm). The panels (viewer, entry panel, indicator) are defined by
// till/trading/, which draws them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lock/KWOwnerLock.h"

namespace brenlo::network {
class CYQNet;
}

namespace brenlo::registry {

class CYQMessageControl {
 public:
  static constexpr int kLockId = 22;
  static constexpr int kPollMax = 1000;         // inbox files accepted by one poll
  static constexpr int kReplyTextMax = 500;     // text bytes of a command 43 reply, its zero included
  static constexpr int kFieldSize = 40;         // name and source fields of commands 43 and 44
  static constexpr size_t kFileMax = 64 * 1024;   // an inbox file larger than this is refused as bad
  static constexpr int64_t kNoExpiry = 253402300799;   // 31 December 9999 23:59:59

  // A target: 'T' till, 'X' hand-held device, 'S' server, 'N' notice board (number 0).
  struct Cmsgix {
    char kind = 0;
    int number = 0;
    bool operator==(const Cmsgix& o) const { return kind == o.kind && number == o.number; }
    bool operator<(const Cmsgix& o) const { return kind != o.kind ? kind < o.kind : number < o.number; }
  };
  // The header of an indexed message: its store name, the sender text, the targets still to confirm,
  // the start (the store file's last-write time) and the expiry (seconds since 1970).
  struct CmsgCommon {
    std::string name;
    std::string source;
    int count = 0;
    int64_t start = 0;
    int64_t expiry = kNoExpiry;
  };
  // One waiting message of a target's list.
  struct CmsgSingle {
    std::string name;
    int value = 0;
  };
  // A target's waiting messages, oldest (lowest name) first.
  using Cmsgchain = std::vector<CmsgSingle>;

  CYQMessageControl();

  // The service that commands 43 and 44 go through and the till this is (tests run several tills in
  // one process); null and 0 give the process-wide service and this till's number.
  void Bind(network::CYQNet* net, int till);
  // Forgets the index, the counter and the waiting flag (a test's new installation root).
  void Reset();

  // Creates the folders; on the master indexes the store: every "*.YMG" loaded with the confirmation
  // marks checked, the files left without a header deleted, then `Expire`. Every operation below
  // loads it first when it is not loaded.
  void LoadIndex();
  // Writes a message into the master's inbox: the target lines as given ("$TARGET 2\n" ...), then
  // "$SOURCE", "$EXPIRY" and "$START" lines and the text. On the master the file is renamed to its
  // ".TXT" name; a slave puts it to the master and renames it there. False when the file cannot be
  // written, or does not reach the master (off-line, no reply): the temporary file is then removed.
  bool WriteMessage(const std::string& text, const std::string& source, const std::string& targets,
                    const std::string& expiry);
  // Master: accepts up to kPollMax inbox "*.TXT" files into the store, then sets this till's waiting
  // flag from its own list, else from the list of the server logged on here. A file that cannot be
  // read (or is larger than kFileMax) goes to "DATA\MessageStore\Bad". The number accepted.
  int PollInbox();
  // The oldest message waiting for a target, its text (the lines after "$START") cut to limit - 1
  // bytes; on a slave through `FetchNet`. False when none waits.
  bool ReadMessage(char kind, int number, CmsgCommon& header, std::string& text, size_t limit = 4096);
  bool FetchNet(char kind, int number, CmsgCommon& header, std::string& text, size_t limit);
  // The target has read the message: true only for its oldest waiting one, which is removed, its name
  // kept as the target's confirmation mark and counted down. A slave asks the master (`ConfirmNet`).
  bool Confirm(char kind, int number, const std::string& name);
  bool ConfirmNet(char kind, int number, const std::string& name);
  // Counts one target of the message down; true when that was the last and the message is gone.
  bool UseDown(const std::string& name);
  // Master: drops the messages whose expiry has passed. The number dropped.
  int Expire();
  // Master: whether a message waits for the target (false on any other till).
  bool HasMessage(char kind, int number);
  // Master: the messages waiting for a target.
  int Waiting(char kind, int number);
  // Master: what the status exchange tells a slave: the messages waiting for the till, else for the
  // server logged on there.
  int WaitingForTill(int till);
  // Removes every waiting message of a target, counting each down.
  void ClearTarget(char kind, int number);

  // The steps of the above.
  std::string NewName();
  // 1 indexed, 0 read but not indexed (no "$START", no target), -1 the store file cannot be read.
  int LoadMessage(const std::string& name, bool checkMarks);
  bool AddTarget(char kind, int number, const std::string& name, bool checkMarks);
  // The next item of a target list ("n", "n-m", "*" the till range) off its front; false when empty.
  static bool ParseRange(std::string& list, int& from, int& to);
  // Whether a name sent by another till is a store name (no path, no "..").
  static bool IsStoreName(const std::string& name);

  // This till's message-waiting flag: the master's poll sets it, a slave has it from the status
  // exchange; the viewer clears it.
  bool MessageWaiting() const;
  void ClearMessageWaiting();

  // The header of an indexed message (tests, tools); false when none.
  bool Header(const std::string& name, CmsgCommon& out);
  // Folders (on-disk paths).
  static std::string InboxFolder();
  static std::string StoreFolder();

  // Commands 43 and 44 on the master (other tills answer 57).
  static uint16_t FetchHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  static uint16_t ConfirmHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

  // The panels, defined by till/trading/MessagePanels.cpp.
  bool ShowViewer();
  bool EnterMessage();
  bool SendFromPanel();
  int CellInt(const char* group, int cell);
  void Indicator(int elapsed);

 private:
  bool IsMaster() const;
  bool Offline() const;
  network::CYQNet& Net() const;
  int Till() const;
  void LoadIndexLocked();
  bool MarkPassed(const Cmsgix& target, const std::string& name);
  void RemoveHeader(const std::string& name);

  CKWOwnerLock lock_;
  network::CYQNet* net_ = nullptr;
  int till_ = 0;
  bool loaded_ = false;
  bool indexedAsMaster_ = false;
  std::unordered_map<std::string, CmsgCommon> headers_;
  std::map<Cmsgix, Cmsgchain> targets_;
  std::map<Cmsgix, std::string> marks_;   // confirmation marks read during one index load
  std::map<int, bool> proxies_;            // and the proxy tills
  bool marksCached_ = false;
  int64_t lastSecond_ = -1;
  int counter_ = 0;
  bool waiting_ = false;
  // The entry panel's state (till/trading/).
 public:
  struct EntryState {
    int mode = 0;
    int expiry = 0;
    std::string lines[2];
    int numbers[5] = {};   // TILLRANGE 0, 1; HHRANGE 0, 1; SRVRANGE 0 (-1 blank)
    bool changed = false;
  } entry;
  struct IndicatorState {
    bool started = false;
    int colour = 0;
    bool shown = false;
    int ms = 0;
    bool blinking = false;
  } indicator;
};

// The till's one message control.
CYQMessageControl& MessageControl();

// The confirmation mark variable of a target kind ("MESSAGET", "MESSAGEX", "MESSAGES", "MESSAGEN").
const char* MessageMarkName(char kind);

}  // namespace brenlo::registry
