// Words of the lines of the GUI definition file: runs of characters other than blank and tab.
#pragma once
#include <string>
#include <vector>

namespace brenlo::touch {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes blanks, tabs and carriage returns around a line.
std::string TrimLine(const std::string& line);
// Takes the next word off the front of `rest` (leading blanks skipped); empty when none is left.
std::string TakeWord(std::string& rest);
// Every word of a text.
std::vector<std::string> Words(const std::string& text);
// The first word of a line, in upper case, and the rest after it with leading blanks removed.
void SplitKeyword(const std::string& line, std::string& keyword, std::string& rest);
// A decimal number from the start of a word (digits, a point, further digits); 0 otherwise.
double LeadingNumber(const std::string& word, size_t* used = nullptr);
// A computed value as a whole number: truncated, and held to the range of int (a file can write any
// number; 0 for one that is not a number).
int WholeNumber(double value);
// A position or size on the screen: a whole number held within +-kMaxCoordinate, so that the sums of
// a row of cells stay within int.
constexpr int kMaxCoordinate = 500000;
int Coordinate(double value);

// The number (from 1) of the first line of a definition file that shows it damaged (a file cut short,
// overwritten or emptied): a byte that is no text, a block ("PANN", "PANNTEM", "ITMS", "FLOOR") after
// the last "ENDPAN" (the file ends inside it), no line at all (1); `why` says which. 0 for a file that
// is whole.
int FirstDamagedLine(const std::vector<std::string>& lines, std::string& why);

}  // namespace brenlo::touch
