// The record functions that the till's older code was written against: each passes handle slot 0
// and the caller's record to the flat record function of the configuration database library and
// returns its code (0 ok, 22 not found, 40 none, 60 at end, 102 none above).
#pragma once
#include <cstdint>

#include "db/records/CatalogueDefs.h"
#include "db/records/SiteDefs.h"

int ProdEqu0(prod_def* rec);
int ProdGT0(prod_def* rec);
int ProdFirst0(prod_def* rec);
int ProdNext0(prod_def* rec);
int ProdAdd0(prod_def* rec);   // the save's own code: a failed save is reported
int ProdUpd0(prod_def* rec);   // only the volatile columns; a failed save is reported
int ProdCount0();
int BarcEqu0(barc_def* rec);
// The server whose number the record holds: 0 and the record filled, 2 when missing.
int SrvrGet(srvr_def* rec);
int SrvrFirst0(srvr_def* rec);
int SrvrNext0(srvr_def* rec);
int DeptEqu0(dept_def* rec);
int DeptFirst0(dept_def* rec);
int DeptNext0(dept_def* rec);
int GroupEqu0(group_def* rec);
int GroupFirst0(group_def* rec);
int GroupNext0(group_def* rec);
// The first table at or above *number; on success its number is written back.
int TableGteNo(int16_t* number);
int TableEqu0(table_def* rec);
int TableFirst0(table_def* rec);
int TableNext0(table_def* rec);
// Closes slot 0 of every family; the next flat call opens it again.
void RecordHandlesCloseAll();
