// Batch files and user programs, started through the platform's process layer without a shell.
#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/peripherals/SCControl.h"
#include "till/payments/BatchFile.h"

namespace {

enum class BatchResult { kRan, kNotFound, kRefused };

// A batch name is a plain file name of "EXE": no folder, no "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

BatchResult RunBatch(const char* name, const char* argument, int& exitCode) {
  exitCode = 0;
  const std::string file = name ? name : "";
  if (!PlainName(file)) {
    LogPrintf("Script <%s> refused: not a plain file name", file.c_str());
    return BatchResult::kRefused;
  }
  const std::string program = "EXE\\" + file;
  // Batch files are shell scripts here: the log names the script that runs in the batch file's place.
  const std::string script = brenlo::process::ScriptName(file);
  std::vector<std::string> args;
  if (argument && *argument) args.push_back(argument);
  std::vector<std::string> argv;
  std::string error;
  bool refused = false;
  if (!brenlo::process::CommandLine(program, args, argv, &error, &refused)) {
    if (refused) {
      LogPrintf("Script %s refused: %s", script.c_str(), error.c_str());
      return BatchResult::kRefused;
    }
    LogPrintf("Script %s not found", script.c_str());
    return BatchResult::kNotFound;
  }
  if (!brenlo::process::Run(program, args, exitCode, &error)) {
    LogPrintf("Script %s not started: %s", script.c_str(), error.c_str());
    return BatchResult::kNotFound;
  }
  LogPrintf("Script %s ended with %d", script.c_str(), exitCode);
  return BatchResult::kRan;
}

}  // namespace

int RunBatchFile(const char* name, const char* argument) {
  int exitCode = 0;
  return RunBatch(name, argument, exitCode) == BatchResult::kRan ? exitCode : 0;
}

int ExecBatchOutcome(const char* file) {
  int exitCode = 0;
  if (RunBatch(file, nullptr, exitCode) != BatchResult::kRan) return -1;
  return exitCode == 0 ? 1 : 0;
}

int ExecBatch(const char* file) { return ExecBatchOutcome(file) == 1 ? 1 : 0; }

int ProgramStart(const char* command) {
  const std::vector<std::string> words = brenlo::text::SplitQuoted(command ? command : "");
  if (words.empty() || words[0].empty()) {
    LogPrintf("ProgramStart: no program given");
    return 0;
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // The program may want the contactless reader: the till lets it go until trading or the
  // management menu starts it again.
  CDevSCControl::Stop();
  std::string error;
  if (!brenlo::process::Start(words[0], args, &error)) {
    LogPrintf("ProgramStart %s: %s", words[0].c_str(), error.c_str());
    return 0;
  }
  LogPrintf("ProgramStart %s with %zu arguments", words[0].c_str(), args.size());
  return 1;
}
