// The command files the manager leaves for the tills in the system's "DATA\REMIN": one line with the
// command word, written as "RCEX1.TMP" and then renamed to its final name in one step, so that a till
// never takes a half-written command.
#pragma once
#include <string>

namespace brenlo::manager {

// The four operations of the remote-command form (its op).
enum RemoteOp : int { kOpOpenSession = 0, kOpCloseSession = 1, kOpStartOfDay = 2, kOpEndOfDay = 3 };
// The targets (the form's optTerm index).
enum RemoteTarget : int { kTargetMaster = 0, kTargetAllTills = 1, kTargetSingleTill = 2 };

// "OPEN", "CLOSE", "SOD", "EOD" ("" for another op).
std::string RemoteCommandWord(int op);
// "Open session", "Close session", "Start of Day", "End of Day".
std::string RemoteOperationText(int op);
// The command folder of a system: "\\" + server + "\Tpro\DATA\REMIN", or "\Tpro\DATA\REMIN" for this PC
// (an empty server name).
std::string RemoteCommandFolder(const std::string& server);
// "TILL" + the last three characters of the trimmed till number padded with zeros + ".TXT".
std::string TillCommandFileName(const std::string& tillNumber);
// The final name for a target: "TILL.TXT" for all tills, the till's own name for one till, and for the
// master the master till's own name (the master carries it out as any till's file).
std::string RemoteCommandFileName(int target, const std::string& typedTill, int masterTill);

// The master till's number: "Master" of the system settings row on the session's shared connection
// (0 when there is no row); errors are thrown.
int ReadMasterTill();

// Writes the command of op into folder under finalName: the folder is made when missing, "RCEX1.TMP"
// is written (false with *error when it cannot be), a file of the final name is deleted and the
// temporary file renamed (failures of these steps are logged only).
bool WriteRemoteCommand(const std::string& folder, int op, const std::string& finalName, std::string* error);

}  // namespace brenlo::manager
