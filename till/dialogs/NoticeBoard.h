// The notice board's message file "\Tpro\Data\NoticeBoardMessages.txt": the master appends every
// user message sent to the notice board, the boards of all tills show it, the management menu and the
// start of the day clear it.
#pragma once
#include <ctime>
#include <string>

// The file on this machine's disk ("" when the path does not resolve).
std::string NoticeBoardPath();
// Rewrites the file as "Cleared at dd/mm/yyyy hh:mm:ss" and the rule line: 1, or 0 when it cannot be
// opened.
int NoticeBoardClear(std::time_t now = std::time(nullptr));
// Master: the oldest message for the notice board appended to the file (its source, its time, a blank
// line, its text and the rule line) and confirmed so that it is not appended again; a file that
// cannot be opened leaves the message for the next tick. 1 when one was appended.
int NoticeBoardAppend();
