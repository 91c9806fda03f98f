/*
 * Moves a stock-limit row between its columns and the members, using the same four column names
 * both ways.
 */
#include "till/opdb/Products86.h"

CProducts86::CProducts86() {
  m_TableName = "Products86";
  SetDefaultTill();
}

int CProducts86::GetFields() {
  GetField("PluNo", PluNo);
  GetField("Stock", Stock);
  GetField("fStock", fStock);
  GetField("updateID", UpdateID);
  return 1;
}

int CProducts86::PutFields() {
  SetField("PluNo", PluNo);
  SetField("Stock", Stock);
  SetField("fStock", static_cast<double>(fStock));
  SetField("updateID", UpdateID);
  return 1;
}
