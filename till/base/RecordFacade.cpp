#include "till/base/RecordFacade.h"

#include <cstring>

#include "db/flat/FlatRecords.h"
#include "db/records/SiteRecords.h"

int ProdEqu0(prod_def* rec) { return ProdEqu(0, rec); }
int ProdGT0(prod_def* rec) { return ProdGT(0, rec); }
int ProdFirst0(prod_def* rec) { return ProdFirst(0, rec); }
int ProdNext0(prod_def* rec) { return ProdNext(0, rec); }
int ProdAdd0(prod_def* rec) { return ProdAdd(0, rec, 0); }
int ProdUpd0(prod_def* rec) { return ProdUpd(0, rec, 1); }
int ProdCount0() { return ProdCount(0); }
int BarcEqu0(barc_def* rec) { return BarcEqu(0, rec); }

int SrvrGet(srvr_def* rec) {
  CServer server;
  if (!rec || !server.Equ(rec->SrvNo)) return 2;
  std::memcpy(rec, &server.m_Rec, 36);
  return 0;
}

int SrvrFirst0(srvr_def* rec) { return SrvrFirst(0, rec); }
int SrvrNext0(srvr_def* rec) { return SrvrNext(0, rec); }
int DeptEqu0(dept_def* rec) { return DeptEqu(0, rec); }
int DeptFirst0(dept_def* rec) { return DeptFirst(0, rec); }
int DeptNext0(dept_def* rec) { return DeptNext(0, rec); }
int GroupEqu0(group_def* rec) { return GroupEqu(0, rec); }
int GroupFirst0(group_def* rec) { return GroupFirst(0, rec); }
int GroupNext0(group_def* rec) { return GroupNext(0, rec); }

int TableGteNo(int16_t* number) {
  table_def rec{};
  rec.TblNo = number ? *number : 0;
  int rc = TableGte(0, &rec);
  if (rc == 0 && number) *number = static_cast<int16_t>(rec.TblNo);
  return rc;
}

int TableEqu0(table_def* rec) { return TableEqu(0, rec); }
int TableFirst0(table_def* rec) { return TableFirst(0, rec); }
int TableNext0(table_def* rec) { return TableNext(0, rec); }

void RecordHandlesCloseAll() {
  CfgTillClose(0);
  CfgSysClose(0);
  PluModClose(0);
  PrtClose(0);
  ExchClose(0);
  MMClose(0);
  PromClose(0);
  PresetClose(0);
  PymClose(0);
  FuncClose(0);
  ProdClose(0);
  Prod2Close();
  BarcClose(0);
  SrvrClose(0);
  DeptClose(0);
  GroupClose(0);
  TableClose(0);
}
