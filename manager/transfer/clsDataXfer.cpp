// The old installation's importer: its work database, folders and script.
#include "manager/transfer/clsDataXfer.h"

#include <exception>

#include "db/KWDB8.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

void clsDataXfer::Say(const std::string& text) {
  if (Msg) Msg(text);
  DoEvents();
}

bool clsDataXfer::Start() {
  Say("Transfer - erasing work database");
  if (Module1().LibraryOpen) {
    DBClose();
    Module1().LibraryOpen = false;
  }
  try {
    // The work database cannot be dropped while the session works on it (an import before this one):
    // the session goes back to the live database first. A system without one has nothing to drop.
    if (brenlo::text::EqualNoCase(db_.Name(), "BRENLODBWRK")) db_.LiveUse();
    db_.DropBrenloDBWrk();
    Say("Transfer - creating empty work database");
    db_.WorkUse();
    if (!db_.Activate() || db_.Name() != "BRENLODBWRK") throw std::runtime_error("the work database could not be opened");
    db_.ScriptDestSet(0);
  } catch (const std::exception& e) {
    // The session may be left on its previous database: nothing is imported into it.
    started_ = false;
    Say(std::string("Transfer error: ") + e.what());
    return false;
  }
  started_ = true;
  Say("Transfer - initialized");
  return true;
}

void clsDataXfer::XferBaseDir(const std::string& folder) {
  base_ = folder;
  while (!base_.empty() && (base_.back() == '\\' || base_.back() == '/')) base_.pop_back();
  // The loader reads its own files below the same folder.
  using BaseDirFn = void (*)(const char*);
  static auto* set = reinterpret_cast<BaseDirFn>(brenlo::dynlib::Bind("RelicloadBaseDir", "Relicload"));
  static bool logged = false;
  if (set) {
    const std::string disk = brenlo::paths::Map(base_);
    set(disk.empty() ? base_.c_str() : disk.c_str());
  } else if (!logged) {
    logged = true;
    LogPrintf("clsDataXfer: libRelicload.so has no RelicloadBaseDir: the record imports are not available");
  }
}

std::string clsDataXfer::OldFile(const std::string& name) const { return brenlo::paths::Map(base_ + "\\DATA\\" + name); }

bool clsDataXfer::ScriptTable(int table) {
  if (!started_) return false;
  const std::string disk = brenlo::paths::Map(destination_);
  if (disk.empty() || ScriptStart(disk.c_str()) != 0) {
    LogPrintf("clsDataXfer: the script %s cannot be opened", destination_.c_str());
    return false;
  }
  const bool written = ScriptCopyAll(table) == 0;
  ScriptStop();
  return written;
}

}  // namespace brenlo::manager
