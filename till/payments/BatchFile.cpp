/*
 * Runs a named program with at most one argument and returns its exit code; a rejected name or
 * failed run also gives 0, the same as success.
 */
#include "till/payments/BatchFile.h"

#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "till/base/Log.h"

int RunBatchFile(const char* name, const char* argument) {
  std::vector<std::string> args;
  if (argument && *argument) args.push_back(argument);
  std::vector<std::string> argv;
  if (!brenlo::process::CommandLine(name, args, argv)) return 0;
  int exitCode = 0;
  std::string error;
  if (!brenlo::process::Run(name, args, exitCode, &error)) {
    LogPrintf("RunBatchFile %s: %s", name, error.c_str());
    return 0;
  }
  return exitCode;
}
