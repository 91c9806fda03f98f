#include "platform/dynlib/DynLib.h"

#include <dlfcn.h>
#include <unistd.h>

namespace brenlo::dynlib {

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

void* Load(const std::string& fileName) {
  void* handle = ::dlopen((ProgramFolder() + "/" + fileName).c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_GLOBAL);
  return handle;
}

void* LoadPath(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') return nullptr;
  return ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void Unload(void* library) {
  if (library) ::dlclose(library);
}

void* Symbol(void* library, const char* name) { return library && name ? ::dlsym(library, name) : nullptr; }

void* FindInProcess(const char* name) { return name ? ::dlsym(RTLD_DEFAULT, name) : nullptr; }

void* ModuleOf(const void* address) {
  Dl_info info{};
  if (!address || ::dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

void* Bind(const char* name, const char* library) {
  if (void* f = FindInProcess(name)) return f;
  if (!library) return nullptr;
  return Symbol(Load(std::string("lib") + library + ".so"), name);
}

}  // namespace brenlo::dynlib
