// Small routines that many parts of the till call: a file copy that lets other threads run while it
// works, a free-memory probe, prefix comparisons, the two halves of a transaction number and a reader
// of comma-separated fields. They keep no state.
#pragma once
#include <cstdint>
#include <string>

// File copy results.
enum : int {
  kFileCopyDone = 0,
  kFileCopyNoBuffer = 1,
  kFileCopySourceFailed = 71,
  kFileCopyTargetFailed = 72,
  kFileCopyWriteFailed = 73,   // a write or the close of the target failed; the partial target is removed
};

// Byte copy of a file (system or on-disk paths); unless noYield is set, the system lock is given up for
// a moment after every 100 blocks when the calling thread holds it.
int FileCopyEx(int noYield, const char* source, const char* target);
int FileCopy(const char* source, const char* target);

// 1 when 50 blocks of 8192 bytes can be had at once (the sum of the block sizes obtained goes to total);
// otherwise the largest single block that can be allocated goes to largest, result 0.
int MemoryProbe(int64_t* largest, int64_t* total);

// -1 when text is shorter than prefix; else 0 when it begins with it, -1 or 1 as the first differing
// byte (unsigned) is smaller or greater.
int StrBegins(const char* text, const char* prefix);
int StrBeginsNoCase(const char* text, const char* prefix);

// Transaction number: till number in the top 8 bits, sequence number in the low 24.
inline int TrnnoTill(uint32_t trn) { return static_cast<int>(trn >> 24); }
inline int TrnnoSeq(uint32_t trn) { return static_cast<int>(trn & 0xFFFFFF); }

// The field from pos up to the next comma (pos moves past it); quotes around a field of two or more
// characters are removed. 0 when pos is at or past the end of the line.
int CsvField(const char* line, int& pos, std::string& field);
// CsvField read as a decimal integer; 0 when there is no field.
int CsvFieldInt(const char* line, int& pos, int& value);
