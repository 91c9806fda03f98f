/*
 * Carries out the work that does not depend on the scanner over one process-wide state, and passes
 * the rest to the device. A new template goes to the database table first, then to the till's
 * pending SQL script, then to the register in memory and the matching engine; PushDataPoll later
 * moves that script to an incoming folder. RegisterLoad fills register and engine from the table,
 * and Identify hands the register to the device to search. Where locks are held together here, the
 * script lock is taken before the register lock, and the settings lock last.
 */
#include "devices/fingerprint/FPBase.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "devices/fingerprint/BioErrors.h"
#include "devices/fingerprint/BioKey.h"
#include "devices/fingerprint/BioStore.h"
#include "devices/fingerprint/FPDevice.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using biofp::SetCode;

namespace {

// scanLock is only handed out here, by ScanLock(); reg brings its own lock.
struct FrontState {
  std::mutex settingsMutex;
  FPSettings settings;
  std::atomic<bool> initialised{false};
  std::mutex scanLock;
  std::mutex scriptLock;
  CFPRegister reg;
};

FrontState& Front() {
  static FrontState* state = new FrontState;   // lives to the process's end: SDK threads may still look
  return *state;
}

std::string SdkText(int code) { return BioFPDevice().SdkMessage(code); }

// Goes through Settings(), which locks settingsMutex, so it must not be called with that mutex
// held: std::mutex is not recursive.
biofp::TemplateKey Key() { return biofp::KeyFor(CDevFPBase::Settings().Root); }

// Maps a system path to disk and makes its parent folder: /a/b/c.SQL makes /a/b. An empty result
// means there is no disk path.
std::string MapMade(const std::string& systemPath) {
  const std::string disk = brenlo::paths::Map(systemPath);
  if (!disk.empty()) {
    const size_t slash = disk.rfind('/');
    if (slash != std::string::npos && slash > 0) brenlo::paths::MakeDirs(disk.substr(0, slash));
  }
  return disk;
}

bool OpenScript(ScriptFile& file, const std::string& systemPath, bool append) {
  const std::string disk = MapMade(systemPath);
  return !disk.empty() && file.Open(disk, append, 0600);
}

bool TableHasDigit(uint16_t role, uint32_t id, uint16_t digit) {
  CBioStore s(Key());
  s.ReadTemplate = false;
  return s.SelectFinger(role, id, digit) != 0;
}

// Sets the register's entry and enters it in the engine (register lock held).
int SetEntry(const CFPId& key, std::vector<uint8_t> templ) {
  if (key.Digit == 0) {
    SetCode(biofp::kTooMany);
    return 0;
  }
  CFPDevice& dev = BioFPDevice();
  // The old template leaves the engine first, so that a replaced finger is not enrolled twice. Set
  // receives a copy, which keeps templ whole for the engine.
  dev.EngineDelete(key);
  Front().reg.Set(key, templ);
  return dev.EngineEnrol(key, templ);
}

bool DropEntry(const CFPId& key) {
  BioFPDevice().EngineDelete(key);
  return Front().reg.Drop(key);
}

}  // namespace

FPSettings CDevFPBase::Settings() {
  std::lock_guard<std::mutex> lock(Front().settingsMutex);
  return Front().settings;
}
CFPRegister& CDevFPBase::Register() { return Front().reg; }
std::mutex& CDevFPBase::ScanLock() { return Front().scanLock; }

std::string CDevFPBase::PendingScript() {
  const FPSettings s = Settings();
  return brenlo::paths::Map(brenlo::text::Format("%s\\Temp\\BioMetrics%03d.SQL", s.Root.c_str(), s.Till));
}

bool CDevFPBase::SafeComputerName(const std::string& name) {
  if (name.empty() || name.size() > 63) return false;
  // unsigned char, because isalnum is undefined for the negative values a plain char can have.
  // Dots and separators fail the test, so the name stays a single part of a share path.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

int CDevFPBase::Init(int mode, const char* root, int till) {
  FrontState& f = Front();
  // A second Init changes nothing, not even the root or till; Close must come first.
  if (f.initialised) return 1;
  {
    std::lock_guard<std::mutex> lock(f.settingsMutex);
    std::string r = root && *root ? root : "C:\\Tpro";
    if (r[0] == '/') {
      // An on-disk root is the installation root; the system's paths below it start "C:\Tpro".
      brenlo::paths::SetInstallRoot(r);
      r = "C:\\Tpro";
    }
    f.settings.Root = r;
    // With mode -1 or till 0 only the root is set and the device stays shut; initialised stays
    // false, so a later full Init still runs.
    if (mode == -1 || till == 0) return 1;
    f.settings.Mode = mode;
    f.settings.Till = till;
  }
  SetCode(0);
  if (!BioFPDevice().Open()) {
    BioFPDevice().Close();
    // Code 0 makes GetError return the text stored when the open failed, rather than one looked up
    // by code.
    SetCode(0);
    return 0;
  }
  f.initialised = true;
  SetCode(0);
  return 1;
}

int CDevFPBase::Close() {
  RegisterRelease();
  BioFPDevice().Close();
  Front().initialised = false;
  return 1;
}

int CDevFPBase::GetError(std::string& text) {
  const int code = biofp::LastCode();
  // Code 0 does not mean there is no message: a text may have been stored, as after a failed Init.
  // Other codes are looked up, with SdkText at hand for those of the SDK.
  text = code == 0 ? biofp::TakeStoredText() : biofp::ErrorText(code, &SdkText);
  return code;
}

int CDevFPBase::GetError(char* buffer, int size) {
  std::string text;
  const int code = GetError(text);
  // size counts characters without the terminator, so the buffer needs size + 1 bytes: size 80
  // takes 81.
  if (buffer && size >= 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return code;
}

int CDevFPBase::GetScannerCount() { return BioFPDevice().ScannerCount(); }
const std::string& CDevFPBase::GetScannerName() { return BioFPDevice().ScannerName(); }
int CDevFPBase::Start() { return BioFPDevice().Start(); }
int CDevFPBase::Stop() { return BioFPDevice().Stop(); }
int CDevFPBase::IsFingerDown() { return BioFPDevice().IsFingerDown(); }
int CDevFPBase::IsScanned() { return BioFPDevice().IsScanned(); }
int CDevFPBase::ScanReset() {
  BioFPDevice().ScanReset();
  return 1;
}
int CDevFPBase::RecordStart() {
  BioFPDevice().RecordEmpty();
  return 1;
}
int CDevFPBase::RecordRelease() { return RecordStart(); }
int CDevFPBase::RecordUse() { return BioFPDevice().RecordUse(); }
int CDevFPBase::RecordTry() { return BioFPDevice().RecordTry(); }
int CDevFPBase::RecordEnd() { return BioFPDevice().RecordEnd(); }
int CDevFPBase::RecordCount() { return BioFPDevice().RecordCount(); }

// The first store object is gone before the second reads the row back, and the script lock is
// released before the register lock is taken. A failed table write returns before script or
// register is touched.
int CDevFPBase::StoreTemplate(uint16_t role, uint32_t id, uint16_t digit, const std::vector<uint8_t>& templ) {
  const FPSettings settings = Settings();
  {
    CBioStore s(Key());
    s.ReadTemplate = false;
    if (!s.SelectFinger(role, id, digit)) {
      if (!s.AddNew()) return 0;
      s.Role = role;
      s.ID = static_cast<int32_t>(id);
      s.Digit = digit;
      s.SubIndex = 0;
    }
    s.HoldTemplate(templ);
    if (!s.Update(0)) return 0;
  }
  {
    CBioStore s(Key());
    s.ReadTemplate = false;
    if (s.SelectFinger(role, id, digit)) {
      std::lock_guard<std::mutex> lock(Front().scriptLock);
      ScriptFile file;
      const std::string pending =
          brenlo::text::Format("%s\\Temp\\BioMetrics%03d.SQL", settings.Root.c_str(), settings.Till);
      if (OpenScript(file, pending, true)) {
        // Till 7 storing digit 1 of ID 1234 in role 2 writes -->NOT007, the row's statement, then
        // -->CMD: BIOMETRICS 1234 2 1.
        file.WriteLine(brenlo::text::Format("-->NOT%03d", settings.Till));
        s.AAScriptRecord(&file);
        file.WriteLine(brenlo::text::Format("-->CMD: BIOMETRICS %u %u %u", id, role, digit));
        file.Close();
      }
    }
  }
  std::lock_guard<std::mutex> lock(Front().reg.Lock());
  return SetEntry(CFPId{id, role, digit}, templ);
}

int CDevFPBase::RecordStoreRegister(uint32_t id, uint16_t role) {
  std::vector<uint8_t> bytes;
  if (!BioFPDevice().StoringTemplate(bytes)) return 0;
  uint16_t digit;
  {
    std::lock_guard<std::mutex> lock(Front().reg.Lock());
    // The lowest gap is taken: with digits 1, 2 and 4 in the register this gives 3, and 0 when all
    // ten are taken. The lock ends with this block because StoreTemplate takes it again.
    digit = Front().reg.FirstFreeDigit(id, role);
  }
  if (digit == 0) {
    SetCode(biofp::kTooMany);
    return 0;
  }
  SetCode(0);
  return StoreTemplate(role, id, digit, bytes);
}

int CDevFPBase::RecordUpdateRegister(uint32_t id, uint16_t role, uint16_t digit) {
  CFPRegister& reg = Front().reg;
  // Digit 0 sweeps the person: entries whose row is gone are dropped and nothing is added. With 1,
  // 2 and 3 registered and rows for 1 and 3, only 2 goes.
  if (digit == 0) {
    for (uint16_t d = 1; d <= 10; ++d) {
      const bool inTable = TableHasDigit(role, id, d);
      std::lock_guard<std::mutex> lock(reg.Lock());
      if (!inTable && reg.Find(CFPId{id, role, d})) DropEntry(CFPId{id, role, d});
    }
    SetCode(0);
    return 1;
  }
  CBioStore s(Key());
  if (!s.SelectFinger(role, id, digit)) {
    SetCode(biofp::kNoRecord);
    return 0;
  }
  std::vector<uint8_t> templ;
  if (!s.Template.empty() && !BioFPDevice().Reserialise(s.Template, templ)) {
    SetCode(biofp::kBadExtraction);
    return 0;
  }
  std::lock_guard<std::mutex> lock(reg.Lock());
  SetEntry(CFPId{id, role, digit}, templ);
  SetCode(0);
  return 1;
}

int CDevFPBase::FPDataAddFromOldFile(const char* path) {
  const std::string p = path ? path : "";
  const size_t cut = p.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  int fp = 0, role = 0, id = 0, digit = 0;
  char tail = 0;
  // FP1W2X1234Y3.dat gives role 2, ID 1234 and digit 3; the letters may be in either case. The
  // starred fields are not counted, so four numbers make 4 and a character after them makes 5;
  // both pass. The first number is read only to get past it.
  if (std::sscanf(name.c_str(), "%*1[Ff]%*1[Pp]%d%*1[Ww]%d%*1[Xx]%d%*1[Yy]%d%c", &fp, &role, &id, &digit, &tail) < 4) {
    SetCode(biofp::kBadName);
    return 0;
  }
  std::vector<uint8_t> bytes;
  const std::string disk = brenlo::paths::Map(p);
  if (disk.empty() || !brenlo::file::ReadWholeFile(disk, bytes)) {
    SetCode(biofp::kNoInput);
    return 0;
  }
  SetCode(0);
  return StoreTemplate(static_cast<uint16_t>(role), static_cast<uint32_t>(id), static_cast<uint16_t>(digit), bytes);
}

int CDevFPBase::RemoveID(uint32_t id, uint16_t role, int writeScript) {
  const FPSettings settings = Settings();
  CFPRegister& reg = Front().reg;
  std::lock_guard<std::mutex> scriptLock(Front().scriptLock);
  ScriptFile file;
  bool opened = false, dropped = false;
  const std::string pending = brenlo::text::Format("%s\\Temp\\BioMetrics%03d.SQL", settings.Root.c_str(), settings.Till);
  for (uint16_t d = 1; d <= 10; ++d) {
    std::lock_guard<std::mutex> lock(reg.Lock());
    // DropEntry stands left of || so that it runs for every digit; the other way round, the first
    // hit would stop the rest.
    dropped = DropEntry(CFPId{id, role, d}) || dropped;
    CBioStore s(Key());
    s.ReadTemplate = false;
    if (!s.SelectFinger(role, id, d)) continue;
    long mark = -1;
    if (writeScript) {
      // The script is opened at the first row found, so a person without rows leaves it untouched.
      if (!opened && OpenScript(file, pending, true)) {
        opened = true;
        file.WriteLine(brenlo::text::Format("-->NOT%03d", settings.Till));
      }
      if (opened) {
        file.Flush();
        // The statement is written before Delete, while the store still holds the row; mark is
        // where the file ended before it, so that it can be cut off again.
        mark = std::ftell(file.Handle());
        s.AAScriptRecord(&file, -1, 1);
      }
    }
    if (!s.Delete() && opened && mark >= 0) {
      // The statement of a row that stayed must not reach the other tills.
      file.Flush();
      if (::ftruncate(::fileno(file.Handle()), mark) != 0) std::fseek(file.Handle(), 0, SEEK_END);
    }
  }
  if (opened) {
    file.WriteLine(brenlo::text::Format("-->CMD: BIOMETRICS %u %u %d", id, role, 0));
    file.Close();
  }
  SetCode(0);
  // Tells whether the register held the person: 0 can come back although rows were deleted.
  return dropped ? 1 : 0;
}

int CDevFPBase::ScriptID(const char* path, uint32_t id, uint16_t role) {
  ScriptFile file;
  if (!path || !OpenScript(file, path, true)) return 0;
  CBioStore s(Key());
  s.ReadTemplate = false;
  // The DELETE comes before the rows, so running the script replaces the person's fingers instead
  // of adding to them.
  file.WriteLine(brenlo::text::Format("DELETE FROM %s WHERE [Role]=%d AND [ID]=%d", s.get_Name().c_str(), role,
                                      static_cast<int>(id)));
  CKWTable::AAScriptGo(&file);
  for (int more = s.SelectPerson(role, id); more; more = s.MoveNext()) s.AAScriptRecord(&file, 1, 1);
  return file.Close() ? 1 : 0;
}

namespace {
int ScriptTable(const char* path, bool deleteFirst) {
  ScriptFile file;
  if (!path || !OpenScript(file, path, false)) return 0;
  CBioStore s(Key());
  s.ReadTemplate = false;
  if (deleteFirst) {
    file.WriteLine("DELETE FROM " + s.get_Name());
    CKWTable::AAScriptGo(&file);
  }
  for (int more = s.MoveFirst(("SELECT * FROM " + s.get_Name()).c_str()); more; more = s.MoveNext())
    s.AAScriptRecord(&file, 1, 1);
  return file.Close() ? 1 : 0;
}
}  // namespace

int CDevFPBase::ScriptAll(const char* path) { return ScriptTable(path, true); }
int CDevFPBase::ScriptAllAdd(const char* path) { return ScriptTable(path, false); }

int CDevFPBase::ListAll(const char* path, uint16_t role, int counts) {
  ScriptFile file;
  if (!path || !OpenScript(file, path, false)) return 0;
  CBioStore s(Key());
  s.ReadTemplate = false;
  const std::string roleCut = role == 0xFFFF ? std::string() : brenlo::text::Format(" AND [Role]=%d", role);
  const std::string sql = brenlo::text::Format(
      "SELECT [BioType],[RecordType],[Role],[ID],0 AS [Digit], 0 AS [SubIndex], Count(*) AS Count FROM %s WHERE "
      "[BioType]=%d AND [RecordType]=0 %s GROUP BY [BioType],[RecordType],[Role],[ID] ORDER BY "
      "[BioType],[RecordType],[Role],[ID]",
      s.get_Name().c_str(), 1, roleCut.c_str());
  for (int more = s.MoveFirst(sql.c_str()); more; more = s.MoveNext()) {
    std::string line = brenlo::text::Format("%d,%d", s.Role, s.ID);
    int n = 0;
    if (counts && s.GetField("Count", n)) line += brenlo::text::Format(",%d", n);
    file.WriteLine(line);
  }
  return file.Close() ? 1 : 0;
}

int CDevFPBase::PushDataPoll(const char* machine) {
  const std::string pending = PendingScript();
  if (pending.empty() || !brenlo::paths::FileExists(pending)) return 1;
  const FPSettings settings = Settings();
  std::string root = settings.Root;
  if (machine && *machine) {
    if (!SafeComputerName(machine)) return 0;
    // The drive gives way to the machine name: C:\Tpro and TILL2 give \\TILL2\Tpro. Without a
    // machine the root is used as it is.
    const std::string noDrive = root.size() >= 2 && root[1] == ':' ? root.substr(2) : root;
    root = brenlo::text::Format("\\\\%s%s", machine, noDrive.c_str());
  }
  const std::string target =
      MapMade(brenlo::text::Format("%s\\COMMSIN\\NOW\\Biometrics%03d.SQL", root.c_str(), settings.Till));
  // When an earlier script still lies at the target, the pending one stays where it is for a later
  // call.
  if (target.empty() || brenlo::paths::FileExists(target)) return 0;
  // Keeps StoreTemplate and RemoveID from appending between the copy and the removal; lines
  // written then would be lost.
  std::lock_guard<std::mutex> lock(Front().scriptLock);
  if (!brenlo::file::CopyFileNoReplace(pending, target)) return 0;
  std::remove(pending.c_str());
  return 1;
}

int CDevFPBase::RegisterLoad(const char*) {
  CFPRegister& reg = Front().reg;
  CFPDevice& dev = BioFPDevice();
  std::lock_guard<std::mutex> lock(reg.Lock());
  dev.EngineRelease();
  if (!dev.EngineCreate()) return 0;
  reg.Clear();
  CBioStore s(Key());
  // Every row as the one statement steps onto it, read and deciphered into the same buffers row after row.
  std::vector<uint8_t> templ;
  s.ReadEach(("SELECT * FROM " + s.get_Name()).c_str(), [&] {
    if (s.Template.empty()) return 1;
    templ.clear();
    if (!dev.Reserialise(s.Template, templ)) {
      if (!dev.LoadKeepsUnreadable()) return 1;
      templ.clear();
    }
    const CFPId key{static_cast<uint32_t>(s.ID), static_cast<uint16_t>(s.Role), static_cast<uint16_t>(s.Digit)};
    if (key.Digit == 0) return 1;
    // An entry without a template is kept out of the engine but still takes its digit in the
    // register, so FirstFreeDigit passes over it.
    if (!templ.empty()) dev.EngineEnrol(key, templ);
    reg.Set(key, std::move(templ));   // the register keeps the bytes; the next row's are read anew
    return 1;
  });
  SetCode(0);
  return 1;
}

int CDevFPBase::RegisterRelease() {
  std::lock_guard<std::mutex> lock(Front().reg.Lock());
  Front().reg.Clear();
  BioFPDevice().EngineRelease();
  return 1;
}

int CDevFPBase::RegisterCheckId(uint32_t id, uint16_t role) {
  std::lock_guard<std::mutex> lock(Front().reg.Lock());
  return Front().reg.CheckPerson(id, role) ? 1 : 0;
}

int CDevFPBase::RegisterToFlatFile(const char* path) {
  const std::string disk = path ? MapMade(path) : std::string();
  std::lock_guard<std::mutex> lock(Front().reg.Lock());
  return !disk.empty() && Front().reg.WriteFlatFile(disk) ? 1 : 0;
}

int CDevFPBase::RegisterLoadFromFlatFile(const char* path) {
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  std::lock_guard<std::mutex> lock(Front().reg.Lock());
  CFPDevice& dev = BioFPDevice();
  // Entries are merged: those the file lacks stay. The engine follows entry by entry, the old
  // template deleted before the new one goes in.
  return !disk.empty() && Front().reg.ReadFlatFile(disk, [&](const CFPSet& e) {
    const CFPId key{e.ID, e.Role, e.Digit};
    dev.EngineDelete(key);
    dev.EngineEnrol(key, e.Template);
  }) ? 1 : 0;
}

int CDevFPBase::Identify(uint32_t* ids, int* count, int mask, const char* templateFile) {
  if (!ids || !count) return 0;
  // count is read as the capacity before it is set to 0, so a failed identification reports no
  // IDs.
  const int capacity = *count;
  *count = 0;
  std::vector<uint32_t> found;
  const int ok = BioFPDevice().Identify(Front().reg, templateFile, static_cast<uint32_t>(mask), capacity, found);
  if (!ok) return 0;
  for (size_t i = 0; i < found.size() && static_cast<int>(i) < capacity; ++i) ids[i] = found[i];
  *count = static_cast<int>(std::min<size_t>(found.size(), static_cast<size_t>(std::max(capacity, 0))));
  return 1;
}

int CDevFPBase::Identify(uint32_t& id, int mask, const char* templateFile) {
  uint32_t ids[10];
  int count = 10;
  if (!Identify(ids, &count, mask, templateFile) || count < 1) return 0;
  id = ids[0];
  return 1;
}

// Returns 0 for no match as well as for no scan. Once there is a scan, recording and scan are
// emptied whatever the outcome, so the next finger starts afresh.
uint32_t CDevFPBase::IdentifyCheckMask(uint32_t mask) {
  if (!IsScanned()) return 0;
  uint32_t id = 0;
  if (RecordUse() && !Identify(id, static_cast<int>(mask), nullptr)) id = 0;
  RecordStart();
  ScanReset();
  return id;
}

uint32_t CDevFPBase::IdentifyCheck(uint16_t role) {
  // Role 3 gives mask 8. Roles from 32 up without the top bit give 0, since shifting a 32-bit
  // value that far is undefined.
  return IdentifyCheckMask(role & 0x8000 ? 0xFFFFFFFFu : (role < 32 ? 1u << role : 0u));
}

int CDevFPBase::ImageToFile(const char* path) {
  const std::string disk = path ? MapMade(path) : std::string();
  return BioFPDevice().ImageToFile(disk);
}

int CDevFPBase::ImageToHBITMAP(void*& bitmap) { return BioFPDevice().ImageToHBITMAP(bitmap); }

int CDevFPBase::Diag(uint32_t flags, uint32_t) {
  if (flags != 0) return 0;
  const FPSettings s = Settings();
  const std::string folder = brenlo::paths::Map(s.Root + "\\Work");
  if (folder.empty() || !brenlo::paths::MakeDirs(folder)) return 0;
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(Front().reg.Lock());
    lines = Front().reg.DumpLines();
  }
  ScriptFile file;
  if (!file.Open(folder + "/DevFingerDump.txt", false)) return 0;
  for (const auto& line : lines) file.WriteLine(line);
  return file.Close() ? 1 : 0;
}

// Types 1 and 2 set the two thresholds, 3 updates each row that has a template with ForceEncipher
// set, and others go to the device. The result is 0 in every case.
int CDevFPBase::Util(int type, int value) {
  FrontState& f = Front();
  if (type == 1 || type == 2) {
    std::lock_guard<std::mutex> lock(f.settingsMutex);
    (type == 1 ? f.settings.Threshold : f.settings.RelThreshold) = value;
  } else if (type == 3) {
    CBioStore s(Key());
    s.ForceEncipher = true;
    for (int more = s.MoveFirst(("SELECT * FROM " + s.get_Name()).c_str()); more; more = s.MoveNext())
      if (!s.Template.empty()) s.Update(0);
  } else {
    BioFPDevice().Setting(type, value);
  }
  return 0;
}

void CDevFPBase::SetShareRoot(const char* computer, const char* diskRoot) {
  if (computer && diskRoot && SafeComputerName(computer)) brenlo::paths::SetShareRoot(computer, diskRoot);
}
