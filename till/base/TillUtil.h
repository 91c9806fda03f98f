// Small text, date and number helpers of the till.
#pragma once
#include <cstdint>
#include <string>

// Transaction number text "%03d%06ld": till number in the top 8 bits, sequence in the low 24.
const char* TrnnoText(uint32_t trn);            // one shared buffer
char* TrnnoTextBuf(uint32_t trn, char* out);     // out holds at least 10 characters
int TrnnoDecimal(uint32_t trn);                  // till * 1000000 + sequence % 1000000

char* DateText(char* out);                       // "%d/%m/%y", 9 characters with the terminator
char* TimeText(char* out);                       // "%H:%M:%S"
int DayOfMonth();
int MonthIndex();                                // 0 to 11
int Year();

// Byte copy (on-disk paths); append != 0 appends to the target. True only when the whole source was copied.
bool CopyFile(const char* source, const char* target, int append);
void PadLeft(std::string& text, int width, char ch);
int MulRound(double value, double factor);      // rounded half away from zero
