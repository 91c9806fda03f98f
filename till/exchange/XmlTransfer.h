// The back-office XML transfer file "DATA\BrenloXMLTransfer.xml": the root start line, the version
// line, the records in the order they were closed and the closing line, every line ended CR LF. The
// transaction builds its own records (till/transaction/TransactionXml.cpp) and hands them to
// XmlTransferAppend through TranHooks().xmlAppend.
#pragma once
#include <mutex>
#include <string>

#include "till/base/Xml.h"

// The one process-wide writer of the transfer file: Open takes the writer lock and empties the
// buffer, Begin starts a record, the value writers of CXml fill it, End closes it, Close appends it
// (and releases the lock), Abort drops it. Shipping to the master comes with the export files.
class CXmlRoot : public CXml {
 public:
  CXmlRoot();
  int Open();
  // Appends the buffer to the current file (history 0) or to the history file (history 1): 1 done,
  // 0 when the file could not be written (logged "CXmlRoot::Close open error %d"). Releases the lock.
  int Close(int history);
  void Abort();
  // Adds finished record text to the buffer (a record built elsewhere).
  void AddRecord(const std::string& text) { text_ += text; }

  std::string XmlPath() const;       // "<root>\DATA\BrenloXMLTransfer.xml", the system path
  std::string HistoryPath() const;   // "<root>\DATA\<history name>.his"
  void SetHistoryName(const std::string& name) { historyName_ = name; }
  int LastError() const { return lastError_; }

  static CXmlRoot& Get();

 private:
  std::recursive_mutex lock_;
  std::string historyName_ = "BrenloXMLTransfer";
  int lastError_ = 0;
  bool held_ = false;
};

// Appends one finished record through the process-wide writer; true when written.
bool XmlTransferAppend(const std::string& record, int history);
