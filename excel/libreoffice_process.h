// The LibreOffice process of a session: started in a process group of its own with a
// private profile and pipe, watched while a call is running, and always ended with its group.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "excel/libreoffice_session.h"

namespace tallimo {

class LibreOfficeProcess {
 public:
  explicit LibreOfficeProcess(LibreOfficeOptions options);
  ~LibreOfficeProcess();
  LibreOfficeProcess(const LibreOfficeProcess&) = delete;
  LibreOfficeProcess& operator=(const LibreOfficeProcess&) = delete;

  // Makes the profile and starts the office; on failure returns false with a message for the user.
  bool Start(std::string& failure);
  const std::string& PipeName() const { return pipeName_; }
  // The profile as the office names it, a file URL.
  std::string ProfileUrl() const;
  // Another pipe the office makes (by a name derived from the profile), removed with the rest.
  void AddPipe(std::string name) { extraPipes_.push_back(std::move(name)); }
  const LibreOfficeOptions& Options() const { return options_; }

  // True while the started program has not exited.
  bool Running();
  // Waits up to grace for the office to end by itself, then kills its whole group, reaps
  // the program and removes the profile. Safe to repeat.
  void Stop(std::chrono::milliseconds grace);
  // Kills the whole group at once; callable from the watchdog thread.
  void Kill();

 private:
  bool MakeProfile(std::string& failure);

  LibreOfficeOptions options_;
  std::string profileDir_;
  std::string pipeName_;
  std::vector<std::string> extraPipes_;
  std::atomic<pid_t> pid_{-1};
  bool reaped_ = true;
};

// Calls onExpiry from its own thread when an armed call outlives its time limit.
class Watchdog {
 public:
  explicit Watchdog(std::function<void()> onExpiry);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Arm(std::chrono::milliseconds limit);
  void Disarm();
  bool Fired() const { return fired_; }

 private:
  void Run();

  std::function<void()> onExpiry_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace tallimo
