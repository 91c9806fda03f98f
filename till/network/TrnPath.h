// The names of transaction files in the transaction folder, in the system's own form below the
// installation root ("C:\Tpro\DATA\TRN8\0300002a.TRN"): what other tills are told, and what
// paths::Map turns into this till's file.
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::network {

std::string TrnFolder();                         // "C:\Tpro\DATA\TRN8"
std::string TrnPathOf(const std::string& name);  // "C:\Tpro\DATA\TRN8\<name>"
std::string TrnPath(uint32_t number);            // "C:\Tpro\DATA\TRN8\%08x.TRN"
// "%08x.TRN" into a buffer of at least 13 bytes.
void TrnFileName(uint32_t number, char* buffer);
// The number of a name "%08x.TRN" (any letter case); false for any other name.
bool TrnNumberOfName(const std::string& name, uint32_t* number);

}  // namespace brenlo::network
