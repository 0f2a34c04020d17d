#pragma once
// Runs the built program as a child process and reports how it ended, with its output.
// Safe to call from several threads at once: between fork and exec the child only
// redirects its output and replaces itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/files.hpp"

namespace dichroma::test {

struct ProgramResult {
  bool exited = false;  // ended by exit (code valid); otherwise by a signal or the time limit
  int code = -1;
  int signal = 0;
  bool timedOut = false;
  std::string out, err;
  // How it ended, for messages: "exit 0", "signal 11", "timed out".
  std::string How() const {
    return timedOut ? "timed out" : exited ? "exit " + std::to_string(code) : "signal " + std::to_string(signal);
  }
};

inline std::string ProgramPath() { return std::string(DICHROMA_BINARY_DIR) + "/dichroma"; }

// args without the program name; env entries "NAME=value" added to this process's
// environment; output goes through files in scratchDir.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& scratchDir, int timeLimitSeconds = 120) {
  ProgramResult r;
  const std::string program = ProgramPath();
  const std::string outFile = eng::files::Join(scratchDir, "stdout.txt");
  const std::string errFile = eng::files::Join(scratchDir, "stderr.txt");
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!r.timedOut && WIFEXITED(status)) {
    r.exited = true;
    r.code = WEXITSTATUS(status);
  } else if (!r.timedOut && WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }
  r.out = eng::files::Read(outFile).value_or("");
  r.err = eng::files::Read(errFile).value_or("");
  return r;
}

// A clean end by the program's own rules: 0, 1 or 2, and no sanitizer report.
inline bool EndedCleanly(const ProgramResult& r) {
  return r.exited && r.code >= 0 && r.code <= 2 && r.err.find("AddressSanitizer") == std::string::npos &&
         r.err.find("runtime error:") == std::string::npos && r.err.find("LeakSanitizer") == std::string::npos;
}

}  // namespace dichroma::test
