#include "oldload/Relicload.h"

#include <cstdio>
#include <string>

#include "oldload/LoaderBase.h"
#include "platform/paths/Paths.h"

namespace brenlo::oldload {
namespace {

RecBase& Base() {
  static RecBase base{kDefaultOldBase};
  return base;
}

}  // namespace

const RecBase* LoaderRecBase() { return &Base(); }

std::string LoaderJoin(const char* name) {
  std::string path = Base().folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + (name ? name : "");
}

std::string LoaderMap(const std::string& systemPath) { return paths::Map(systemPath); }

extern "C" {

void RelicloadBaseDir(const char* folder) { Base().folder = folder ? folder : kDefaultOldBase; }

const char* RelicloadBase() { return Base().folder.c_str(); }

void RelicloadMapDrive(char drive, const char* folder) { paths::SetDriveRoot(drive, folder ? folder : ""); }

FILE* fopen1(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  const std::string path = LoaderMap(LoaderJoin(name));
  return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

intptr_t DLPtrToLong(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

}  // extern "C"

}  // namespace brenlo::oldload
