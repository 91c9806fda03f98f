// The import of an older installation's records through the old-format loader, one component each.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/SalesRuleRecords.h"
#include "manager/shell/core/Services.h"
#include "manager/transfer/clsDataXfer.h"
#include "platform/dynlib/DynLib.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {
namespace {

// An export of libRelicload.so, bound by name; a missing one is logged once by name and ends the
// import with that error.
void* OldExport(const char* name) {
  if (void* p = brenlo::dynlib::Bind(name, "Relicload")) return p;
  const std::string text = std::string("libRelicload.so has no export ") + name;
  // The set lives as long as the process, so a later call for the same name throws again but adds
  // no second log line.
  static std::set<std::string> said;
  if (said.insert(name).second) LogPrintf("clsDataXfer: %s", text.c_str());
  // Inside an import started through Run, this exception ends the body and its text appears in the
  // import's message box.
  throw std::runtime_error(text);
}

// The cast is unchecked: the compiler cannot compare Fn with the real export, so the parameter and
// return types written at each call must match the library's exactly.
template <typename Fn>
Fn Old(const char* name) {
  return reinterpret_cast<Fn>(OldExport(name));
}

using LoadFn = int (*)();
using LoadNFn = int (*)(int);
// A converter from the loader's entry index to a record of the database library. The callers take
// a null result as an entry to pass over.
template <typename Def>
using ConvertFn = Def* (*)(int);

// The number at a place of a file name, as the old programs read it ("CFGT003.DAT" from 5: 3; "."
// gives 0).
int NameNumber(const std::string& name, size_t from, size_t length) {
  // The position counts from 0. The size check keeps substr from throwing on a short name, and
  // atoi stops at the first non-digit: "KBMAC7.DAT" from 5, length 2, cuts out "7." and gives 7. A
  // part without leading digits gives 0.
  return from < name.size() ? std::atoi(name.substr(from, length).c_str()) : 0;
}

std::string N(long n) { return std::to_string(n); }

}  // namespace

// A folder that maps to nothing gives an empty list, so the import loops simply have no files to
// go through.
std::vector<std::string> clsDataXfer::OldFiles(const std::string& pattern, const std::string& below) const {
  std::vector<std::string> names;
  const std::string folder = brenlo::paths::Map(base_ + "\\DATA" + (below.empty() ? "" : "\\" + below));
  if (!folder.empty()) brenlo::file::FileNames(folder, pattern, [&names](const std::string& n) { names.push_back(n); });
  // The order is that of the text, not of the numbers: "KBMAC1.DAT", "KBMAC10.DAT", "KBMAC2.DAT".
  // It makes the order of the import independent of how the folder lists its files.
  std::sort(names.begin(), names.end());
  return names;
}

// The frame around most imports: body fills the work database, then script appends the tables,
// then the database slot is closed. An empty text from body is the sign to stop, so script is not
// called and the result is false; a body that wants its table scripted must return some text, even
// when it added no row.
bool clsDataXfer::Run(const std::string& name, const std::function<std::string()>& body,
                      const std::function<void()>& script, int (*close)(int)) {
  if (!started_) return false;   // never into the database the session was on before
  bool ok = false;
  try {
    const std::string final = body();
    if (!final.empty()) {
      Say("Importing " + name + " producing scripts");
      script();
      ok = true;
      Say(final);
    }
  } catch (const std::exception& e) {
    // Errors from both body and script end here. Rows added before the error are not taken back by
    // this method.
    Prompt().Box("Import " + name + ": " + e.what(), MB_OK);
  }
  // Reached after success, an empty text or a caught error alike, so slot 0 does not stay open for
  // the next import. An import that opened nothing passes null.
  if (close) close(0);
  return ok;
}

// Goes through one record file with exports whose names are built from kind: "grp" binds
// DLgrp_open, DLgrp_first, DLgrp_next and DLgrp_close. All four are bound before the file is
// opened, so a missing one ends the import with nothing open.
int clsDataXfer::Walk(const std::string& name, const char* kind, const std::function<void(void*)>& add) {
  const std::string k = kind;
  const auto open = Old<LoadFn>(("DL" + k + "_open").c_str());
  const auto first = Old<int (*)(void*)>(("DL" + k + "_first").c_str());
  const auto next = Old<int (*)(void*)>(("DL" + k + "_next").c_str());
  void* close = OldExport(("DL" + k + "_close").c_str());
  // The departments open with 1 when the old settings file is missing: the table is open all the same.
  const int opened = open();
  int count = 0;
  if (opened == 0 || (k == "dept" && opened == 1)) {
    // Each record overwrites the same buffer, so add must finish with its pointer before it
    // returns. The first non-zero code ends the walk.
    for (int rc = first(record_); rc == 0; rc = next(record_)) {
      add(record_);
      ++count;
      Say("Import " + name + " " + N(count) + " rows");
    }
  }
  // The close exports differ in return type by kind, and a function has to be called through its
  // own type; a new kind must be put on the right side of this test.
  if (k == "prod" || k == "barc")
    reinterpret_cast<int (*)()>(close)();
  else
    reinterpret_cast<void (*)()>(close)();
  return count;
}

// For components whose old data is a record file. The table is the scripter's number, not the
// slot. A file without records still gives a text, "(0)" at its end, so the table is scripted even
// then.
bool clsDataXfer::ImportRecords(const std::string& name, const char* kind, int table,
                                const std::function<void(void*)>& add, int (*close)(int)) {
  return Run(name, [&] { return "Import " + name + " finished (" + N(Walk(name, kind, add)) + ")"; },
             [this, table] { ScriptTable(table); }, close);
}

bool clsDataXfer::ImportProd() {
  return ImportRecords("products", "prod", 1, [](void* old) {
    // A PLU of 999800 or above is counted, not added.
    if (prod_def* rec = Old<prod_def* (*)(const void*)>("GetOrv8Prod")(old)) ProdAdd(0, rec, 0);
  }, ProdClose);
}

bool clsDataXfer::ImportBarc() {
  // The loader's record is used as a barc_def without conversion, so both sides must agree on the
  // layout. Servers, tables and groups rely on the same, while products and departments go through
  // a converter.
  return ImportRecords("barcodes", "barc", 4, [](void* old) { BarcAdd(0, static_cast<barc_def*>(old)); }, BarcClose);
}

bool clsDataXfer::ImportSrvr() {
  return ImportRecords("servers", "srvr", 11, [](void* old) { SrvrAdd(0, static_cast<srvr_def*>(old)); }, SrvrClose);
}

bool clsDataXfer::ImportTable() {
  return ImportRecords("tables", "tabl", 12, [](void* old) { TableAdd(0, static_cast<table_def*>(old)); }, TableClose);
}

bool clsDataXfer::ImportGroup() {
  return ImportRecords("groups", "grp", 14, [](void* old) { GroupAdd(0, static_cast<group_def*>(old)); }, GroupClose);
}

bool clsDataXfer::ImportDept() {
  return ImportRecords("depts", "dept", 13, [](void* old) {
    DeptAdd(0, Old<dept_def* (*)(const void*)>("GetOrv3Dept")(old));
  }, DeptClose);
}

bool clsDataXfer::ImportCfgsys() {
  const std::string name = "CfgSys";
  return Run(name, [&] {
    if (Old<LoadFn>("DLcfgsys_load")() == 0) {
      CfgSysSave(0, Old<cfgsys_def* (*)()>("GetOrv3cfgsys")());
      Say("Import " + name);
    }
    return "Import " + name + " finished";
  }, [this] { ScriptTable(3); }, CfgSysClose);
}

int clsDataXfer::EachFile(const std::string& name, const char* pattern, size_t from, size_t length, const std::string& said,
                          const std::function<int(int)>& load, const std::function<void(int)>& take) {
  int loaded = 0;
  for (const std::string& file : OldFiles(pattern)) {
    const int number = NameNumber(file, from, length);
    Say(said + N(number));
    const int rc = load(number);
    if (rc != 0) {
      Say("Import " + name + " Error: " + N(rc));
      // One bad file does not end the import; it is left out of the count and the next file
      // follows.
      continue;
    }
    ++loaded;
    // The take functions read what the load just before left in the loader, so they must run
    // before the next file is loaded.
    take(number);
  }
  return loaded;
}

bool clsDataXfer::ImportCfgtill() {
  const std::string name = "CfgTill";
  return Run(name, [&] {
    // Both exports are bound ahead of the loop, so a missing one is noticed before any till is
    // read. The converter has no till argument: it gives the till loaded last.
    const auto load = Old<int (*)(int, int)>("DLcfgtill_load1");
    const auto convert = Old<cfgtill_def* (*)()>("GetOrv3cfgtill");
    EachFile(name, "CFGT???.DAT", 4, 3, "Importing till ", [load](int till) { return load(0, till); },
             [convert](int) { CfgTillSave(0, convert()); });
    // An old installation without exchange rates: foreign currency off on every till.
    if (Old<LoadFn>("DLexch_load")() == 0) DBExec("UPDATE CfgTills SET ForexAllow=0");
    return "Import " + name + " finished";
  }, [this] { ScriptTable(2); }, CfgTillClose);
}

bool clsDataXfer::ImportCfgprt() {
  const std::string name = "Printers";
  return Run(name, [&] {
    const auto count = Old<LoadFn>("GetOrv3prt_cnt");
    const auto convert = Old<ConvertFn<cfgprt_def>>("GetOrv3cfgprt");
    const auto close = Old<void (*)()>("DLcfgprt_close");
    const int tills = EachFile(name, "CFGP???.DAT", 4, 3, "Importing printers till ", Old<LoadNFn>("DLcfgprt_load1"), [&](int till) {
      // The count is asked for after each load, as it belongs to the till now in the loader.
      // Indexes start at 0, the numbers shown at 1.
      for (int i = 0; i < count(); ++i) {
        Say("Importing till " + N(till) + " printer " + N(i + 1));
        if (cfgprt_def* rec = convert(i)) PrtAdd(0, rec);
      }
      // Releases this till's printers before the next file is loaded. After a failed load it is
      // not called, since EachFile then skips this function.
      close();
    });
    return "Import " + name + " finished (" + N(tills) + " tills)";
  }, [this] { ScriptTable(5); }, PrtClose);
}

bool clsDataXfer::ImportTimeplans() {
  const std::string name = "Timeplans";
  return Run(name, [&] {
    const auto count = Old<LoadFn>("GetOrv3nsched");
    const auto convert = Old<ConvertFn<schedule_def>>("GetOrv3psched");
    const auto close = Old<void (*)()>("DLschedCloseDown");
    // The name's prefix is five letters long, so the number starts at 5: "SCHED012.DAT" gives till
    // 12.
    const int tills = EachFile(name, "SCHED???.DAT", 5, 3, "Importing time plans till ", Old<LoadNFn>("DLsched_init0"), [&](int till) {
      for (int i = 0; i < count(); ++i) {
        Say("Importing till " + N(till) + " plan " + N(i + 1));
        if (schedule_def* rec = convert(i)) TPlanAdd(0, rec);
      }
      close();
    });
    return "Import " + name + " finished (" + N(tills) + " tills)";
  }, [this] {
    // The time plans need two tables in the script. Each call opens the script, appends its block
    // and closes it, so 10 stands before 9.
    ScriptTable(10);
    ScriptTable(9);
  }, TPlanClose);
}

// For components that one load brings in whole. Both first and last are included. A failed load
// returns the empty text, which makes Run leave the table out of the script.
std::string clsDataXfer::LoadEntries(const std::string& name, const char* load, int first, int last,
                                     const std::function<std::string(int)>& said, const std::function<void(int)>& take) {
  Say("Importing " + name);
  const int rc = Old<LoadFn>(load)();
  if (rc != 0) {
    Say("Import " + name + " Error: " + N(rc));
    return {};
  }
  for (int i = first; i <= last; ++i) {
    Say(said(i));
    take(i);
  }
  return "Import " + name + " finished ";
}

bool clsDataXfer::ImportPlumod() {
  const std::string name = "Modifiers";
  return Run(name, [&] {
    // The loader fills modifiers 1 to 9.
    const auto convert = Old<ConvertFn<plumod2_def>>("GetOrv3plumod");
    // The modifier number itself is the loader's index here, whereas the other converters are
    // called with indexes from 0.
    return LoadEntries(name, "DLplumod_load", 1, 9, [](int i) { return "Importing modifier " + N(i); }, [convert](int i) {
      if (plumod2_def* rec = convert(i)) PluModAdd(0, rec);
    });
  }, [this] { ScriptTable(19); }, PluModClose);
}

bool clsDataXfer::ImportPaymeth() {
  const std::string name = "Payment methods";
  return Run(name, [&] {
    const auto convert = Old<ConvertFn<paymeth_def>>("GetOrv3paymeth");
    // Seventeen entries, 0 to 16, shown as 1 to 17.
    const std::string final = LoadEntries(name, "DLpaymeth_load", 0, 16, [&name](int i) { return "Importing " + name + N(i + 1); },
                                          [convert](int i) {
                                            if (paymeth_def* rec = convert(i)) PymAdd(0, rec);
                                          });
    // After a failed load the list is empty, so no payment text is added for methods that were not
    // imported.
    for (const std::string& file : final.empty() ? std::vector<std::string>() : OldFiles("PAY??.TXT")) {
      // "PAY03.TXT" gives method 3.
      const int method = NameNumber(file, 3, 2);
      Say("Importing payment text " + N(method));
      std::vector<std::string> lines;
      if (!brenlo::text::ReadLines(OldFile(file), lines)) continue;
      std::string text;
      // Each line gets its line end back, the last one too.
      for (const std::string& line : lines) text += line + "\r\n";
      PymTextAdd(method, text.c_str());
    }
    return final;
  }, [this] { ScriptTable(7); }, PymClose);
}

bool clsDataXfer::ImportPresets() {
  const std::string name = "Presets";
  return Run(name, [&] {
    const auto convert = Old<ConvertFn<preset2_def>>("GetOrv3preset");
    // One digit is read as the screen: "PRESET2.DAT" gives 2.
    const int screens = EachFile(name, "PRESET*.DAT", 6, 1, "Importing presets screen ", Old<LoadNFn>("DLpreset_load"), [&](int screen) {
      for (int i = 0; i < 99; ++i) {
        // All 99 places are tried, as a null place may have filled ones after it.
        if (preset2_def* rec = convert(i)) {
          Say("Importing " + name + " screen " + N(screen) + " no " + N(i + 1));
          PresetAdd(0, rec);
        }
      }
    });
    return "Import " + name + " finished (" + N(screens) + " screens)";
  }, [this] { ScriptTable(15); }, PresetClose);
}

bool clsDataXfer::ImportProms() {
  const std::string name = "Promos";
  return Run(name, [&] {
    const auto convert = Old<ConvertFn<promdet_def>>("GetOrv3proms");
    // Up to two digits are read: "PROM3.DAT" cuts out "3." and gives 3, "PROM12.DAT" gives 12.
    const int screens = EachFile(name, "PROM*.DAT", 4, 2, "Importing Promos screen ", Old<LoadNFn>("DLprom_load"), [&](int screen) {
      for (int i = 0; i < 99; ++i) {
        if (promdet_def* rec = convert(i)) {
          Say("Importing " + name + " screen " + N(screen) + " no " + N(i + 1));
          PromAdd(0, rec);
        }
      }
    });
    return "Import " + name + " finished (" + N(screens) + " screens)";
  }, [this] { ScriptTable(6); }, PromClose);
}

bool clsDataXfer::ImportFuncctrl() {
  const std::string name = "Function control";
  return Run(name, [&] {
    const auto convert = Old<ConvertFn<funcctrl2_def>>("GetOrv3funcctrl");
    // The loader's index 0 stands for function 1, index 99 for function 100.
    return LoadEntries(name, "DLfuncctrl_load", 0, 99, [&name](int i) { return "Importing " + name + N(i + 1); },
                       [convert](int i) {
                         if (funcctrl2_def* rec = convert(i)) FuncAdd(0, rec);
                       });
  }, [this] {
    // Row by row, without emptying the table: the functions 1 to 100 as the loader numbers them.
    const std::string disk = brenlo::paths::Map(destination_);
    if (disk.empty() || ScriptStart(disk.c_str()) != 0) return;
    for (int number = 1; number <= 100; ++number) ScriptWrite(8, 0, number, 0, 0);
    ScriptStop();
  }, FuncClose);
}

bool clsDataXfer::ImportMac() {
  const std::string name = "Macros";
  return Run(name, [&] {
    const auto get = Old<int (*)(int, int, char*, int)>("DLkmac_get");
    int screens = 0;
    for (const std::string& file : OldFiles("KBMAC*.DAT")) {
      const int screen = NameNumber(file, 5, 2);
      Say("Importing Macros screen " + N(screen));
      ++screens;
      for (int m = 1; m <= 99; ++m) {
        char text[200] = {};
        const int rc = get(screen, m, text, sizeof text);
        // A negative code ends this screen, zero means a macro was read, and a positive code
        // passes over this number only.
        if (rc < 0) break;
        if (rc == 0) {
          Say("Importing macro " + N(m) + " screen " + N(screen));
          // Ends the text within the buffer even if the loader filled all 200 bytes.
          text[sizeof text - 1] = 0;
          // Each screen has its own hundred: macro 5 of screen 2 becomes 105. As m stops at 99,
          // two screens cannot share a number.
          MacAdd(0, (screen - 1) * 100 + m, text);
        }
      }
    }
    return "Import " + name + " finished (" + N(screens) + " screens)";
  }, [this] { ScriptTable(24); }, MacClose);
}

// Does the work of Run itself because it has two stages, each with its own error handling: an
// error in the screens is shown, and the lists are still imported.
bool clsDataXfer::ImportListsNScrns() {
  if (!started_) return false;
  std::string name = "Screen defs";
  int count = 0;
  try {
    ListDBClassic(0, 1);
    const std::string data = brenlo::paths::Map(base_ + "\\DATA");
    for (const std::string& file : OldFiles("SCRDEF*.DEF")) {
      const int screen = NameNumber(file, 6, 2);
      Say("Importing screen " + N(screen));
      ++count;
      // Screens are stored as lists under numbers of their own: "SCRDEF03.DEF" becomes list 1030.
      ListToDB(0, data.c_str(), 1000 + 10 * screen);
    }
  } catch (const std::exception& e) {
    Prompt().Box("Import " + name + ": " + e.what(), MB_OK);
  }
  Say("Import " + name + " finished (" + N(count) + " screens)");
  name = "Lists";
  try {
    const std::string lists = brenlo::paths::Map(base_ + "\\DATA\\LIST");
    for (const std::string& file : OldFiles("L*.LST", "LIST")) {
      // "L00012.LST" gives list 12.
      const int number = NameNumber(file, 1, 5);
      Say("Importing list " + N(number));
      ListToDB(0, lists.c_str(), number);
    }
    Say("Producing scripts for lists...");
    // Screens and lists were both stored through slot 0, so these blocks, written once after both
    // stages, cover the two.
    for (int table : {21, 22, 23}) ScriptTable(table);
    ListClose(0);
    Say("List import finished OK");
  } catch (const std::exception& e) {
    Say(std::string("List import: ") + e.what());
    Prompt().Box("Import " + name + ": " + e.what(), MB_OK);
    // An error may have skipped the close above, so the slot is closed here as well.
    ListClose(0);
  }
  return true;
}

bool clsDataXfer::ImportMM() {
  const std::string name = "MixMatch";
  return Run(name, [&] {
    const auto convert = Old<ConvertFn<mixmatch2_def>>("GetOrv3mm");
    return LoadEntries(name, "DLmm_load", 0, 49, [&name](int i) { return "Importing " + name + N(i + 1); }, [convert](int i) {
      if (mixmatch2_def* rec = convert(i)) MMAdd(0, rec);
    });
  }, [this] {
    // The table the offers were added to: a block of another table would empty that one on a live system.
    CMixMatch offers;
    offers.AAScriptAll(destination_.c_str());
  }, MMClose);
}

bool clsDataXfer::ImportExch() {
  const std::string name = "Exchange";
  return Run(name, [&]() -> std::string {
    Say("Importing " + name);
    // Here 0 means that there are no rates, the reverse of the other loads. That is why
    // LoadEntries, which takes any other code as an error, cannot be used.
    if (Old<LoadFn>("DLexch_load")() == 0) {
      Say("No exchange data");
      // The empty text makes Run return false and write no block, so the destination gets no
      // exchange table.
      return {};
    }
    const auto convert = Old<ConvertFn<forex_def>>("GetOrv3forex");
    for (int i = 0; i < 9; ++i) {
      Say("Importing " + name + N(i + 1));
      if (forex_def* rec = convert(i)) ExchAdd(0, rec);
    }
    return "Import " + name + " finished ";
  }, [this] { ScriptTable(17); }, ExchClose);
}

bool clsDataXfer::ImportLoyalty() {
  const std::string name = "Loyalty";
  return Run(name, [&] {
    Say("Importing " + name);
    // The load's result decides only whether this message appears; the table is scripted in either
    // case.
    if (Old<LoadFn>("DLload_loyalty")() == 0) Say("Import " + name);
    return "Import " + name + " finished";
  }, [this] { ScriptTable(18); }, nullptr);
}

}  // namespace brenlo::manager
