#include "till/opdb/ClosedTran.h"

#include "platform/text/Text.h"

CClosedTran::CClosedTran() {
  m_TableName = "ClosedTrans";
  SetDefaultTill();
}

int CClosedTran::GetFields() {
  int32_t number = 0;
  GetField("TrnNo", number);
  m_TrnNo = static_cast<uint32_t>(number);
  GetField("Status", m_Status);
  // A time before 1900 (or none) counts as infinitely old: 0.
  m_DateTimeUtc = 0;
  SYSTEMTIME st{};
  if (GetField("DateTime", st) && st.wYear >= 1900) GetFieldTime("DateTime", m_DateTimeUtc, true);
  return 1;
}

int CClosedTran::PutFields() {
  SetField("TrnNo", static_cast<int32_t>(m_TrnNo));
  SetField("Status", m_Status);
  SetFieldTime("DateTime", m_DateTimeUtc, true);
  return 1;
}

int CClosedTran::BuildKey() {
  m_KeyQuery = brenlo::text::Format("SELECT * FROM ClosedTrans WHERE TrnNo=%d", static_cast<int32_t>(m_TrnNo));
  return 1;
}

int CClosedTran::FindTrnno(uint32_t number) {
  m_TrnNo = number;
  BuildKey();
  const int found = OpenGet(m_KeyQuery.c_str());
  CloseRS();
  return found;
}

int CClosedTran::AddRow(uint32_t number, int32_t status, std::time_t utc) {
  m_TrnNo = number;
  BuildKey();
  if (!OpenRS(m_KeyQuery.c_str())) return 0;
  m_Status = status;
  m_DateTimeUtc = utc;
  m_TrnNo = number;
  const int done = AddNew(0) && Update();
  CloseRS();
  return done;
}
