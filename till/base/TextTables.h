// The tagged text tables "DATA\Orvold.TXT" (user texts) and "DATA\OrvoldSYS.TXT" (system texts and log
// formats). A tag line is "<tag>"; the lines after it up to the next line beginning with "<" are its text.
#pragma once
#include <string>
#include <vector>

// With a tag: opens file (below the root) and finds the tag (-1 file missing, -2 tag missing). Without
// a tag: continues the open file (-10 when none). Then the next line into out, newline kept: 0 when it
// is a text line, 1 at the end of the tag's text (the file is then closed).
int TextTableRead(const char* file, const char* tag, char* out, int size);
int SysTextRead(const char* tag, char* out, int size);
int TextRead(const char* tag, char* out, int size);
// The first line of the tag without its newline; out is untouched unless 0 is returned.
int SysTextGet(const char* tag, char* out, int size);
int TextGet(const char* tag, char* out, int size);
// Every line of a tag, without its newline: of the system table (SysTextLines) or the user table
// (TextLines); none when the table or the tag is missing.
std::vector<std::string> SysTextLines(const char* tag);
std::vector<std::string> TextLines(const char* tag);
