// Remote commands: one-line files that the back office drops in the master's "DATA\REMIN". The master
// hands a copy to each till ("TILL%03d.TXT"); each till takes its own, queues the line and carries it
// out between inputs, reporting the state in the till status table.
#pragma once
#include <cstdint>
#include <string>

struct InputEvent;

// One scan of the remote-command folder (the remote-command thread, once a second). On the master:
// the fan-out of "TILL.TXT" and "TILLX.TXT", the other command files, and this till's own file. On
// another till: this till's file fetched from the master when the master's counter changed.
void RemCmdPoll();

// The master's remote-command counter (the status exchange's +146), one up on each scan that handed
// a new file to another till.
uint16_t RemoteCommandCounter();
// A slave takes the master's counter from the status exchange; a change sets the fetch flag.
void RemoteCommandCounterTake(uint16_t counter);
bool RemoteCommandFetchPending();

// The queue of command lines waiting for the trading loop. YQRemCmdGet fills a class-50 event (code
// 0x3200) whose value indexes the text in the remote-command text table; the receiver takes (frees) it.
void RemCmdQueue(const std::string& line);
bool YQRemCmdGet(InputEvent& event);
// True while a line is queued or this till's own command file is there.
bool YQRemCmdWaiting();
int RemCmdQueued();
void RemCmdQueueClear();

// Carries out one command line; the result (0 done, -1 refused, -6 not allowed here) also goes to the
// till status table with the line's text.
int DoRemCmd(const std::string& text);
// A class-50 event's command: its text taken from the table and carried out; false when none held.
bool DoRemCmdEvent(const InputEvent& event);

// Set by "STOP" and "REBOOT": the till's main loop ends.
bool RemoteStopRequested();
void RemoteStopReset();

// "YQBACKUP%03d.TXT": the backup that the back office asks for (this till's number, else 0).
void YQRemCmdBackup();

// The result text of "Command not allowed at this time" (-6).
inline constexpr int kRemCmdNotAllowed = -6;
