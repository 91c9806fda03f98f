#include "till/shell/DynBind.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string DynBindExeDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

void* BindSymbol(const char* name, const char* library) {
  if (void* f = dlsym(RTLD_DEFAULT, name)) return f;
  if (!library) return nullptr;
  std::string file = std::string("lib") + library + ".so";
  void* handle = dlopen((DynBindExeDir() + "/" + file).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
  return handle ? dlsym(handle, name) : nullptr;
}
