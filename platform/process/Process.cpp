// Starting outside programs with posix_spawn: an argument vector, no shell command line.
#include "platform/process/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <cstring>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

extern char** environ;

namespace brenlo::process {

namespace {

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && text::EqualNoCase(std::string_view(s).substr(s.size() - n), suffix);
}

bool IsBatchName(const std::string& program) {
  return EndsWithNoCase(program, ".BAT") || EndsWithNoCase(program, ".CMD");
}

bool NamesAFolder(const std::string& program) {
  return program.find_first_of("\\/") != std::string::npos ||
         (program.size() >= 2 && program[1] == ':');
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void SetProcessError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// Why a script is not the installation's own ("" when it is): see Process.h.
std::string ForeignScript(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "cannot be read";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_uid != ::geteuid()) return "owned by uid " + std::to_string(st.st_uid) + ", not by this program's user";
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return text::Format("writable by its group or by others (mode %04o)", static_cast<unsigned>(st.st_mode & 07777));
  return {};
}

// The environment of the child: ours, with BRENLO_ROOT naming our installation root.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "BRENLO_ROOT=", 12) != 0) env.emplace_back(*e);
  env.push_back("BRENLO_ROOT=" + paths::InstallRoot());
  return env;
}

std::vector<char*> CStringArray(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Spawns argv; *pid receives the child's id. Errors of exec (a missing program) come back here.
bool SpawnProcess(std::vector<std::string> argv, bool detached, const ProcessOptions& options, pid_t* pid,
                  std::string* error) {
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> cargv = CStringArray(argv);
  std::vector<char*> cenv = CStringArray(env);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
  if (!options.stdoutFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (detached) flags |= POSIX_SPAWN_SETSID;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, flags);

  const bool searchPath = argv[0].find('/') == std::string::npos;
  const int rc = searchPath ? ::posix_spawnp(pid, cargv[0], &actions, &attr, cargv.data(), cenv.data())
                            : ::posix_spawn(pid, cargv[0], &actions, &attr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetProcessError(error, "cannot start " + argv[0] + ": " + std::strerror(rc));
    return false;
  }
  return true;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string ScriptName(const std::string& program) {
  return IsBatchName(program) ? program.substr(0, program.size() - 4) + ".sh" : program;
}

bool CommandLine(const std::string& program, const std::vector<std::string>& args, std::vector<std::string>& argv,
                 std::string* error, bool* refused) {
  argv.clear();
  if (refused) *refused = false;
  if (program.empty()) {
    SetProcessError(error, "no program given");
    return false;
  }
  if (!NamesAFolder(program) && !IsBatchName(program)) {
    // Searched in PATH when started; a Windows program name loses its suffix ("7za.EXE" is "7za").
    argv.push_back(EndsWithNoCase(program, ".EXE") ? program.substr(0, program.size() - 4) : program);
  } else {
    std::string disk;
    std::string reason;
    if (!paths::Resolve(program, disk, &reason)) {
      SetProcessError(error, "cannot start " + program + ": " + reason);
      return false;
    }
    if (IsBatchName(program)) {
      // The batch file's shell script of the same name, found without regard to case.
      const size_t slash = disk.find_last_of('/');
      const std::string dir = disk.substr(0, slash);
      const std::string base = disk.substr(slash + 1);
      const std::string wanted = ScriptName(base);
      const std::string found = paths::FindNoCase(dir, wanted);
      const std::string script = dir + "/" + (found.empty() ? wanted : found);
      if (!IsRegularFile(script)) {
        SetProcessError(error, "cannot start " + program + ": no script " + script);
        return false;
      }
      if (const std::string why = ForeignScript(script); !why.empty()) {
        SetProcessError(error, "script " + script + " refused: " + why);
        if (refused) *refused = true;
        return false;
      }
      argv.push_back("/bin/sh");
      argv.push_back(script);
    } else {
      if (!IsRegularFile(disk) && EndsWithNoCase(disk, ".EXE")) {
        // The program built for this machine has the Windows name without its suffix.
        const size_t slash = disk.find_last_of('/');
        const std::string stem = disk.substr(slash + 1, disk.size() - slash - 5);
        const std::string found = paths::FindNoCase(disk.substr(0, slash), stem);
        if (!found.empty()) disk = disk.substr(0, slash + 1) + found;
      }
      if (!IsRegularFile(disk)) {
        SetProcessError(error, "cannot start " + program + ": no file " + disk);
        return false;
      }
      argv.push_back(disk);
    }
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return true;
}

bool Start(const std::string& program, const std::vector<std::string>& args, std::string* error,
           const ProcessOptions& options) {
  std::vector<std::string> argv;
  if (!CommandLine(program, args, argv, error)) return false;
  pid_t pid = 0;
  if (!SpawnProcess(std::move(argv), true, options, &pid, error)) return false;
  // Collect the exit status when it ends, so that no finished child lingers.
  std::thread([pid] { WaitForExit(pid); }).detach();
  return true;
}

bool Run(const std::string& program, const std::vector<std::string>& args, int& exitCode, std::string* error,
         const ProcessOptions& options) {
  std::vector<std::string> argv;
  if (!CommandLine(program, args, argv, error)) return false;
  pid_t pid = 0;
  if (!SpawnProcess(std::move(argv), false, options, &pid, error)) return false;
  exitCode = WaitForExit(pid);
  if (exitCode < 0) {
    SetProcessError(error, "lost the exit status of " + program);
    return false;
  }
  return true;
}

namespace {
struct TrackedChild {
  bool running = true;
  int exitCode = -1;   // once ended: its exit status as Run gives it
};
struct Tracked {
  std::mutex lock;
  std::map<int, TrackedChild> children;   // by pid
};
Tracked& TrackedChildren() {
  static Tracked* t = new Tracked;
  return *t;
}
}  // namespace

bool StartTracked(const std::string& program, const std::vector<std::string>& args, int* pid, std::string* error,
                  const ProcessOptions& options) {
  std::vector<std::string> argv;
  if (!CommandLine(program, args, argv, error)) return false;
  pid_t child = 0;
  if (!SpawnProcess(std::move(argv), true, options, &child, error)) return false;
  {
    std::lock_guard<std::mutex> hold(TrackedChildren().lock);
    TrackedChildren().children[child] = TrackedChild{};
  }
  std::thread([child] {
    const int code = WaitForExit(child);
    std::lock_guard<std::mutex> hold(TrackedChildren().lock);
    TrackedChildren().children[child] = TrackedChild{false, code};
  }).detach();
  if (pid) *pid = child;
  return true;
}

bool StillRunning(int pid) {
  std::lock_guard<std::mutex> hold(TrackedChildren().lock);
  auto it = TrackedChildren().children.find(pid);
  return it != TrackedChildren().children.end() && it->second.running;
}

bool TrackedExit(int pid, int& exitCode) {
  std::lock_guard<std::mutex> hold(TrackedChildren().lock);
  auto it = TrackedChildren().children.find(pid);
  if (it == TrackedChildren().children.end() || it->second.running) return false;
  exitCode = it->second.exitCode;
  TrackedChildren().children.erase(it);
  return true;
}

bool Terminate(int pid, int waitMs) {
  if (!StillRunning(pid)) return true;
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  for (int waited = 0; waited < waitMs; waited += 10) {
    if (!StillRunning(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !StillRunning(pid);
}

std::vector<int> OtherInstances() {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<int> others;
  if (ec || self.empty()) return others;
  for (int pid : ProcessesRunning(self))
    if (pid != static_cast<int>(::getpid())) others.push_back(pid);
  return others;
}

std::vector<int> ProcessesRunning(const std::string& diskPath) {
  std::vector<int> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (linkError) continue;
    if (text::EqualNoCase(exe.string(), diskPath)) out.push_back(std::stoi(name));
    if (out.size() >= 1024) break;
  }
  return out;
}

int OpenHandleCount() {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++count;
  if (ec) return -1;
  return count > 0 ? count - 1 : 0;   // less the one the listing itself holds
}

}  // namespace brenlo::process
