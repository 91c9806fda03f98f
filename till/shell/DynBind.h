// Binding of the exported functions of the till's optional libraries (touch engine, terminal devices)
// by name, as the till bound them at run time: a library that is not there leaves its functions null.
#pragma once

// The address of an exported function already in the process, else from the named library (loaded
// once, from the program's folder or the library path); null when neither has it.
void* BindSymbol(const char* name, const char* library = nullptr);
