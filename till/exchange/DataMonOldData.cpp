// The master's import of old-format data files (".DAT" of the maker's older till program): each is
// read by the old-format loader from a copy below "DATA\" and written into its configuration table;
// every row written is also scripted into the monitor's script, which hands the change to the other
// tills. A file the loader cannot read leaves its table as it was and is rejected.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "oldload/Relicload.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/exchange/DataMon.h"

using brenlo::text::Format;
namespace ol = brenlo::oldload;

namespace {

// The number between prefix and ".DAT" ("CFGT005.DAT" -> 5): -1 when the name is not that form; with
// `digits` above 0 exactly that many digits.
int DatNumber(const std::string& name, const char* prefix, size_t digits) {
  const size_t p = std::strlen(prefix);
  if (name.size() <= p + 4 || name.compare(0, p, prefix) != 0 || name.compare(name.size() - 4, 4, ".DAT") != 0) return -1;
  const std::string number = name.substr(p, name.size() - p - 4);
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  if (digits && number.size() != digits) return -1;
  return std::atoi(number.c_str());
}

// A record file of the loader: once open, the table's rows deleted, then each record from the first to
// `take`; false when the file could not be opened (the table untouched).
template <typename Open, typename First, typename Next, typename Close>
// okOpen: an open's result that is no failure besides 0 (the departments' 1: the old per-till settings
// file could not be opened, the table is open all the same).
bool WalkRecords(CKWTable& table, Open open, First first, Next next, Close close,
                 const std::function<void(const void*)>& take, int okOpen = 0) {
  const int opened = open();
  if (opened != 0 && opened != okOpen) return false;
  table.DeleteAll();
  alignas(8) unsigned char record[ol::kOldRecordSize] = {};
  for (int rc = first(record); rc == 0; rc = next(record)) take(record);
  close();
  return true;
}

template <typename Def>
Def RecordOf(const void* old) {
  Def rec{};
  std::memcpy(&rec, old, sizeof rec);
  return rec;
}

}  // namespace

int CDataMon::ImportOldData() {
  const std::string& name = fileName;
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".DAT") != 0) return 0;
  if (name == "MM.DAT") return 1;   // offers of the old program are not carried over
  // The table and how its file is loaded; `load` answers whether the loader read the file.
  std::unique_ptr<CKWTable> table;
  std::function<bool(CKWTable&)> load;
  int n = -1;
  if (name == "CFGSYS.DAT") {
    table = std::make_unique<CCfgSys>();
    load = [](CKWTable& t) {
      cfgsys_def* rec = ol::DLcfgsys_load() == 0 ? ol::GetOrv3cfgsys() : nullptr;
      return rec && static_cast<CCfgSys&>(t).AddUpdate(*rec) != 0;
    };
  } else if (name == "SRVR.DAT") {
    table = std::make_unique<CServer>();
    load = [](CKWTable& t) {
      return WalkRecords(t, ol::DLsrvr_open, ol::DLsrvr_first, ol::DLsrvr_next, ol::DLsrvr_close, [&t](const void* old) {
        auto rec = RecordOf<srvr_def>(old);
        static_cast<CServer&>(t).AddUpdate(rec);
      });
    };
  } else if ((n = DatNumber(name, "CFGT", 3)) > 0) {
    table = std::make_unique<CCfgTill>();
    load = [n](CKWTable& t) {
      cfgtill_def* rec = ol::DLcfgtill_load1(0, n) == 0 ? ol::GetOrv3cfgtill() : nullptr;
      return rec && static_cast<CCfgTill&>(t).AddUpdate(*rec) != 0;
    };
  } else if ((n = DatNumber(name, "CFGP", 3)) > 0) {
    table = std::make_unique<CPrinter>();
    load = [n](CKWTable& t) {
      if (ol::DLcfgprt_load1(n) != 0) return false;
      t.Exec(Format("DELETE FROM Printers WHERE TillNo=%d", n));
      for (int i = 0; i < ol::GetOrv3prt_cnt(); ++i) {
        if (cfgprt_def* rec = ol::GetOrv3cfgprt(i)) {
          rec->TillNo = n;
          static_cast<CPrinter&>(t).AddUpdate(*rec);
        }
      }
      ol::DLcfgprt_close();
      return true;
    };
  } else if (name == "TABLE.DAT") {
    table = std::make_unique<CTable>();
    load = [](CKWTable& t) {
      return WalkRecords(t, ol::DLtabl_open, ol::DLtabl_first, ol::DLtabl_next, ol::DLtabl_close, [&t](const void* old) {
        auto rec = RecordOf<table_def>(old);
        static_cast<CTable&>(t).AddUpdate(rec);
      });
    };
  } else if (name == "GROUP.DAT") {
    table = std::make_unique<CGroup>();
    load = [](CKWTable& t) {
      return WalkRecords(t, ol::DLgrp_open, ol::DLgrp_first, ol::DLgrp_next, ol::DLgrp_close, [&t](const void* old) {
        auto rec = RecordOf<group_def>(old);
        static_cast<CGroup&>(t).AddUpdate(rec);
      });
    };
  } else if (name == "DEPT.DAT") {
    table = std::make_unique<CDept>();
    load = [](CKWTable& t) {
      return WalkRecords(t, ol::DLdept_open, ol::DLdept_first, ol::DLdept_next, ol::DLdept_close, [&t](const void* old) {
        const dept_def* converted = ol::GetOrv3Dept(old);
        if (!converted) return;
        dept_def rec = *converted;   // with the extras from the old settings file
        static_cast<CDept&>(t).AddUpdate(rec);
      }, 1);
    };
  } else if (name == "PLUMOD.DAT") {
    table = std::make_unique<CPLUModifier>();
    load = [](CKWTable& t) {
      if (ol::DLplumod_load() != 0) return false;
      t.DeleteAll();
      for (int i = 1; i <= 9; ++i)
        if (plumod2_def* rec = ol::GetOrv3plumod(i)) static_cast<CPLUModifier&>(t).AddUpdate(*rec);
      return true;
    };
  } else if ((n = DatNumber(name, "SCHED", 3)) > 0) {
    table = std::make_unique<CTimePlan>();
    load = [n](CKWTable& t) {
      if (ol::DLsched_init0(n) != 0) return false;
      t.Exec(Format("DELETE FROM TimePlans WHERE PlanNo=%d", n));
      t.Exec(Format("DELETE FROM TimePlanEntrys WHERE PlanNo=%d", n));
      for (int i = 0; i < ol::GetOrv3nsched(); ++i) {
        if (schedule_def* rec = ol::GetOrv3psched(i)) {
          rec->PlanNo = n;
          rec->EntryNo = i + 1;
          static_cast<CTimePlan&>(t).AddUpdate(*rec);
        }
      }
      ol::DLschedCloseDown();
      return true;
    };
  } else if (name == "PAYMETH.DAT") {
    table = std::make_unique<CPayMeth>();
    load = [](CKWTable& t) {
      if (ol::DLpaymeth_load() != 0) return false;
      t.DeleteAll();
      for (int i = 0; i < 17; ++i)
        if (paymeth_def* rec = ol::GetOrv3paymeth(i)) static_cast<CPayMeth&>(t).AddUpdate(*rec);
      return true;
    };
  } else if ((n = DatNumber(name, "PRESET", 0)) >= 0 && n <= 98) {
    table = std::make_unique<CPreset>();
    load = [n](CKWTable& t) {
      if (ol::DLpreset_load(n) != 0) return false;
      t.Exec(Format("DELETE FROM Presets WHERE ScrnNo=%d", n));
      for (int i = 0; i < 99; ++i)
        if (preset2_def* rec = ol::GetOrv3preset(i)) static_cast<CPreset&>(t).AddUpdate(*rec);
      return true;
    };
  } else if (name == "FUNCCTRL.DAT") {
    table = std::make_unique<CFunction>();
    load = [](CKWTable& t) {
      if (ol::DLfuncctrl_load() != 0) return false;
      for (int i = 0; i < 100; ++i)
        if (funcctrl2_def* rec = ol::GetOrv3funcctrl(i)) static_cast<CFunction&>(t).AddUpdate(*rec);
      return true;
    };
  } else if ((n = DatNumber(name, "KBMAC", 0)) >= 1 && n <= 99) {
    table = std::make_unique<CMacro>();
    load = [n](CKWTable& t) {
      char text[100];
      if (ol::DLkmac_get(n, 1, text, sizeof text) < 0) return false;
      t.Exec(Format("DELETE FROM Macros WHERE MacNo BETWEEN %d AND %d", 100 * (n - 1), 100 * n - 1));
      for (int macro = 1; macro <= 99; ++macro) {
        const int rc = ol::DLkmac_get(n, macro, text, sizeof text);
        if (rc < 0) break;
        text[sizeof text - 1] = 0;
        if (rc == 0) static_cast<CMacro&>(t).AddUpdate(100 * (n - 1) + macro, text);
      }
      return true;
    };
  } else if (name == "EXCH.DAT") {
    table = std::make_unique<CForex>();
    load = [](CKWTable& t) {
      if (ol::DLexch_load() == 0) return false;
      t.DeleteAll();
      for (int i = 0; i < 9; ++i)
        if (forex_def* rec = ol::GetOrv3forex(i)) static_cast<CForex&>(t).AddUpdate(*rec);
      return true;
    };
  } else if ((n = DatNumber(name, "PROM", 0)) >= 1 && n <= 98) {
    table = std::make_unique<CPromo>();
    load = [n](CKWTable& t) {
      if (ol::DLprom_load(n) != 0) return false;
      for (int i = 0; i < 99; ++i)
        if (promdet_def* rec = ol::GetOrv3proms(i)) static_cast<CPromo&>(t).AddUpdate(*rec);
      return true;
    };
  } else {
    return 0;   // a ".DAT" name of no known kind, or its number out of range
  }

  // The loader reads "DATA\<name>" below its base folder: the root.
  const std::string copy = brenlo::paths::Map("DATA\\" + name);
  if (!brenlo::file::CopyFileReplacing(filePath, copy)) {
    LogPrintf("CDataMon::ImportDat copy fail %s", name.c_str());
    return 0;
  }
  // The rows go to a script of their own first: the monitor's script takes it only when the file
  // loaded whole, so that the other tills never run half a load.
  const std::string work = brenlo::paths::Map("DATA\\DATAMONDAT.SQL");
  brenlo::file::FileRemove(work);
  auto script = std::make_unique<ScriptFile>();
  if (!script->Open(work, false)) {
    LogPrintf("CDataMon: Script open fail");
    brenlo::file::FileRemove(copy);
    return 0;
  }
  script->WriteLine("-->FILE:" + name);
  ol::RelicloadBaseDir(rootFolder.c_str());
  table->AAScriptAuto(std::move(script));
  const bool transaction = DBBeginTrans() != 0;
  const bool loaded = load(*table);
  table->AAScriptAuto(std::unique_ptr<ScriptFile>());
  if (transaction) loaded ? DBCommitTrans() : DBRollbackTrans();
  brenlo::file::FileRemove(copy);
  if (!loaded) {
    brenlo::file::FileRemove(work);
    LogPrintf("CDataMon::ImportDat %s not loaded", name.c_str());
    return 0;
  }
  std::vector<std::string> lines;
  bool handed = brenlo::text::ReadLines(work, lines);
  if (handed) {
    brenlo::text::TextFileWriter monitor;
    handed = monitor.Open(distFolder + "/DATAMON.SQL", true);
    for (size_t i = 0; handed && i < lines.size(); ++i) monitor.WriteLine(lines[i]);
    handed = handed && monitor.Close();
  }
  brenlo::file::FileRemove(work);
  if (!handed) LogPrintf("CDataMon::ImportDat %s loaded, not handed to the other tills", name.c_str());
  NoteTableChange(table->get_Name(), std::string(), 0);
  return 1;
}
