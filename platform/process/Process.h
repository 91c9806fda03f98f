// The one way the system starts outside programs (on-screen keyboard, updater, media player, batch
// files). Arguments go to the program one by one, never through a shell command line, so no text
// from outside can become a command.
//
// A program named with a folder ("C:\Tpro\Exe\POST.BAT", "EXE\BrenloUpdate") or a batch name
// ("POST.BAT") is a system path, mapped through brenlo::paths (relative names below the installation
// root, letter case found on disk). A batch file "X.BAT" or "X.CMD" runs the shell script "X.sh" beside
// it, but only a script this installation put there: a regular file (no link) of this program's user
// that neither its group nor others may change (files that other tills send are made writable by the
// site's group). A program "X.EXE" that is not there runs the program "X" beside it. Any other bare name ("vlc",
// "7za.EXE" as "7za") is searched in PATH. The started program inherits the environment,
// with BRENLO_ROOT set to this program's installation root.
#pragma once
#include <string>
#include <vector>

namespace brenlo::process {

struct ProcessOptions {
  std::string workDir;      // on-disk folder to start in; empty: the caller's own
  std::string stdoutFile;   // on-disk file (made or emptied) that takes the program's standard output;
                            // empty: the caller's own
};

// The shell script a batch file name runs ("POST.BAT" is "POST.sh", "EXE\\X.CMD" is "EXE\\X.sh"); any
// other name as it stands.
std::string ScriptName(const std::string& program);

// Starts the program and returns at once; it runs on in a session of its own. False (with the reason
// in *error) when it could not be started, a missing program included.
bool Start(const std::string& program, const std::vector<std::string>& args, std::string* error = nullptr,
           const ProcessOptions& options = {});

// Starts the program and waits for it to end. exitCode is its exit status (128 + the signal number
// when a signal ended it). False (with the reason in *error) when it could not be started.
bool Run(const std::string& program, const std::vector<std::string>& args, int& exitCode,
         std::string* error = nullptr, const ProcessOptions& options = {});

// The command that Start and Run would execute: the on-disk program (or the shell and the script) and
// its arguments. False when the program cannot be found, or (with *refused set) when its script is not
// the installation's own.
bool CommandLine(const std::string& program, const std::vector<std::string>& args, std::vector<std::string>& argv,
                 std::string* error = nullptr, bool* refused = nullptr);

// Starts the program as Start does and keeps watching it: *pid receives its process id.
bool StartTracked(const std::string& program, const std::vector<std::string>& args, int* pid,
                  std::string* error = nullptr, const ProcessOptions& options = {});
// Whether a program started by StartTracked still runs.
bool StillRunning(int pid);
// A program started by StartTracked that has ended: true with its exit status as Run gives it, once;
// the program is forgotten then. False while it runs, and for a program not started so (or forgotten).
bool TrackedExit(int pid, int& exitCode);
// Ends a program started by StartTracked (killed) and waits up to waitMs for it; true when it ended.
bool Terminate(int pid, int waitMs);
// The processes (at most 1024) whose program file is diskPath, compared without regard to case.
std::vector<int> ProcessesRunning(const std::string& diskPath);
// The other processes (not this one) whose program file is this process's own; none when it cannot be
// told.
std::vector<int> OtherInstances();
// The number of handles this process holds open (the entries of its descriptor table); -1 when it
// cannot be read.
int OpenHandleCount();

}  // namespace brenlo::process
