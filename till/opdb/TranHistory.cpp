#include "till/opdb/TranHistory.h"

#include "platform/text/Text.h"

CTranHistory::CTranHistory() {
  m_TableName = "TranHistory";
  SetDefaultTill();
}

int CTranHistory::BuildKey() {
  m_KeyQuery = brenlo::text::Format("SELECT * FROM [%s] WHERE [TrnNo]=%d", m_TableName.c_str(),
                                    static_cast<int32_t>(m_TrnNo));
  return 1;
}

int CTranHistory::FindTrnno(uint32_t number) {
  m_TrnNo = number;
  BuildKey();
  const int found = OpenGet(m_KeyQuery.c_str());
  CloseRS();
  return found;
}
