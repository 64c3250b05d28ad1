// Runs a piece of work in a child process and tells whether it ended in time, so a test of
// something that used to hang (a read from a named pipe) fails instead of hanging the run.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tallimo::testing {

// True when work returned within limit; the child's exit status is work's answer (true: 0).
// False when it took longer (the child is then killed) or answered false.
inline bool FinishesWithin(std::chrono::milliseconds limit, const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(work() ? 0 : 1);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tallimo::testing
