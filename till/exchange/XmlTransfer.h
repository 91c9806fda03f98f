// The back-office XML transfer file "DATA\BrenloXMLTransfer.xml": the root start line, the version
// line, the records in the order they were closed and the closing line, every line ended CR LF. The
// transaction builds its own records (till/transaction/TransactionXml.cpp) and hands them to
// XmlTransferAppend through TranHooks().xmlAppend; the day records come from XmlDayRecords. Once a
// second the till ships what has collected into the master's "Data\Uplift" folder under a numbered name.
#pragma once
#include <ctime>
#include <string>

#include "till/base/Xml.h"

// The one process-wide writer of the transfer file: Open takes the writer lock (recursive, owned by
// its thread) and empties the buffer, Begin starts a record, the value writers of CXml fill it, End
// closes it, Close appends it (and releases the lock), Abort drops it.
class CXmlRoot : public CXml {
 public:
  CXmlRoot();
  int Open();
  // Appends the buffer to the current file (history 0) or to the history file (history 1) before its
  // closing line: 1 done, 0 when the file could not be opened or written (logged "CXmlRoot::Close
  // open error %d"); the record is then kept and goes before the next one closed into that file.
  // Releases the lock.
  int Close(int history);
  void Abort();
  // Adds finished record text to the buffer (a record built elsewhere).
  void AddRecord(const std::string& text) { text_ += text; }

  // One shipping pass: the current file becomes the shipment file, which is copied into the master's
  // Uplift folder as "%Y%m%d%H%M%S" + "%03d_%d.xml" (till, sequence); then a waiting history file. 1
  // when it did its work, 0 when nothing could be shipped (an off-line till, an unknown master name).
  int Transfer();
  // The history file's base name; deletes that file.
  void SetHistoryName(const std::string& name);
  // Sequence 0, here and in the till variable "XmlSeqno".
  void ResetSequence();
  void SetHistoryPending(bool on) { historyPending_ = on; }
  bool HistoryPending() const { return historyPending_; }
  int Sequence() const { return sequence_; }
  int LastError() const { return lastError_; }

  std::string XmlPath() const;       // "<root>\DATA\BrenloXMLTransfer.xml", the system path
  std::string ShipPath() const;      // "<root>\DATA\BrenloXMLTransfer.xmm"
  std::string HistoryPath() const;   // "<root>\DATA\<history name>.his"
  // The master's Uplift folder with its closing backslash: its own on the master, else through its
  // share by its computer name; "" while that name is not known.
  std::string UpliftFolder() const;

  // The shipment's clock (tests and tools); null restores the system clock.
  static void SetClock(std::time_t (*clock)());
  // Forgets the sequence, the kept records and the flags (a new site in tests).
  void Reset();

  static CXmlRoot& Get();

 private:
  bool Append(const std::string& systemPath, const std::string& records);

  std::string historyName_ = "BrenloXMLTransfer";
  std::string kept_[2];   // records of a failed Close, per file
  int sequence_ = -1;     // -1 until read from "XmlSeqno"
  int lastError_ = 0;
  bool historyPending_ = false;
};

// Appends one finished record through the process-wide writer; true when written.
bool XmlTransferAppend(const std::string& record, int history);
// The shell's one-second flush: a shipping pass.
void XmlFlush();
