// Settings read with a default: the settings file's default section, this till's configuration row and
// the system row. The value stays the default when the setting is missing.
#pragma once
#include "till/base/Config.h"
#include "till/base/Settings.h"

inline int IniOr(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

inline int CfgTillOr(const char* column, int fallback) {
  int v = fallback;
  CfgTillGetInt(column, &v);
  return v;
}

inline int CfgSysOr(const char* column, int fallback) {
  int v = fallback;
  CfgSysGetInt(column, &v);
  return v;
}
