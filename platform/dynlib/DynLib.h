// Shared libraries loaded at run time and their exported functions found by name, as the till binds
// its optional libraries (touch engine, terminal devices): a library that is not there gives null.
#pragma once
#include <string>

namespace brenlo::dynlib {

// The folder of the running program (where its own libraries lie), "" when unknown.
std::string ProgramFolder();
// Loads the shared library file ("libKWTouchPlus.so") from the program's folder, else through the
// library search path; its handle, or null. A loaded library stays for the life of the process.
void* Load(const std::string& fileName);
// Loads the shared library at this absolute path only (no search); its handle, or null. Kept for the
// life of the process.
void* LoadPath(const std::string& absolutePath);
// Frees a library that Load or LoadPath gave (a library found missing a name it needs); null is nothing.
void Unload(void* library);
// The named export of a loaded library, or null.
void* Symbol(void* library, const char* name);
// The named export already in the process (the program and the libraries it links), or null.
void* FindInProcess(const char* name);
// The base address of the loaded module (program or library) that holds address, or null.
void* ModuleOf(const void* address);
// The named export from the process, else from the library "lib<library>.so" (loaded on first use);
// null when neither has it or no library is named.
void* Bind(const char* name, const char* library = nullptr);

}  // namespace brenlo::dynlib
