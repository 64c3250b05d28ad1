/*
 * Runs a headless LibreOffice in its own process group, with a throwaway profile and a uniquely
 * named pipe for connections, and takes it down again. `Start` checks that the program can be
 * executed, builds the profile with `MakeProfile`, then spawns the office with its output sent to
 * a log. `Running` polls the child without blocking. `Stop`, also called by the destructor with no
 * grace period, waits, kills the whole group, reaps it, and deletes the pipe sockets and the
 * profile. `Watchdog` is a separate thread that calls its callback once when an armed deadline
 * passes before `Disarm`.
 */
#include "excel/libreoffice_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "excel/excel_messages.h"

// `posix_spawn` is given this process's own environment.
extern char** environ;

namespace tallimo {
namespace {

namespace fs = std::filesystem;

// The office's own version ("7.4"), as its shared configuration states it. A profile that
// names this version as the last one used skips the first-start checks, which cost seconds.
std::string OfficeVersion(const std::string& program) {
  // The program lies two levels below the install root: `…/program/soffice` gives
  // `…/share/registry/main.xcd`.
  const fs::path registry = fs::path(program).parent_path().parent_path() / "share" / "registry" / "main.xcd";
  // If the file is missing, the text is empty and the fallback version is returned.
  std::ifstream in(registry, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  const std::string prop = "<prop oor:name=\"ooSetupVersion\">";
  const std::size_t at = text.find(prop);
  if (at != std::string::npos) {
    const std::size_t open = text.find("<value>", at);
    const std::size_t close = text.find("</value>", open);
    // The length bound keeps a damaged file from producing a long value.
    if (open != std::string::npos && close != std::string::npos && close - open < 40) {
      // The offset 7 skips the `<value>` tag itself.
      return text.substr(open + 7, close - open - 7);
    }
  }
  return "7.4";
}

// The process id, a per-process counter and a random number keep pipe names apart across processes
// and across sessions within one process.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  std::ostringstream out;
  out << ::getpid() << '-' << counter++ << '-' << std::hex << device();
  return out.str();
}

std::string FileUrl(const std::string& path) {
  // Profile paths are made by us from the temporary directory; escape what a URL may not hold.
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      url += '%';
      // Each other byte becomes %XX; a space (0x20) gives 2 and 0, that is "%20".
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace

std::string LibreOfficeProcess::ProfileUrl() const { return FileUrl(profileDir_); }

LibreOfficeProcess::LibreOfficeProcess(LibreOfficeOptions options) : options_(std::move(options)) {}

// With a zero grace period, a still-running office is killed at once and its files are removed.
LibreOfficeProcess::~LibreOfficeProcess() { Stop(std::chrono::milliseconds(0)); }

bool LibreOfficeProcess::MakeProfile(std::string& failure) {
  std::error_code error;
  // `workDir` overrides the temporary directory; if the temporary directory cannot be found, /tmp
  // is used.
  fs::path root = options_.workDir.empty() ? fs::temp_directory_path(error) : fs::path(options_.workDir);
  if (error) root = "/tmp";
  std::string pattern = (root / "tallimo-office-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // `mkdtemp` fills in the X's in place, so it needs a writable, null-terminated buffer.
  if (::mkdtemp(buffer.data()) == nullptr) {
    failure = msg::kOfficeStartFailed;
    return false;
  }
  profileDir_ = buffer.data();
  // An error here is not checked on its own; a file that cannot be written shows up in the stream
  // check below.
  fs::create_directories(fs::path(profileDir_) / "user", error);
  std::ofstream xcu(fs::path(profileDir_) / "user" / "registrymodifications.xcu", std::ios::binary);
  // These settings mark the profile as already set up, so the office skips its first-start steps.
  xcu << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
         "<value>"
      << OfficeVersion(options_.program)
      << "</value></prop></item>\n"
         "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"ooSetupInstCompleted\" oor:op=\"fuse\">"
         "<value>true</value></prop></item>\n"
         "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" oor:op=\"fuse\">"
         "<value>false</value></prop></item>\n"
         "</oor:items>\n";
  xcu.close();
  if (!xcu) {
    failure = msg::kOfficeStartFailed;
    return false;
  }
  return true;
}

bool LibreOfficeProcess::Start(std::string& failure) {
  // Checking up front gives the "office missing" message before any profile is made.
  if (::access(options_.program.c_str(), X_OK) != 0) {
    failure = msg::OfficeMissing(options_.program);
    return false;
  }
  if (!MakeProfile(failure)) return false;
  pipeName_ = "tallimo-" + UniqueSuffix();

  std::vector<std::string> args = {
      options_.program,
      "--headless",
      "--invisible",
      "--nologo",
      "--norestore",
      "--nodefault",
      "--nolockcheck",
      "-env:UserInstallation=" + ProfileUrl(),
      "--accept=pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext",
  };
  std::vector<char*> argv;
  // The `argv` pointers point into `args`, which must outlive the spawn call.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The office's chatter goes to a log in its profile, not into the caller's terminal.
  const std::string log = profileDir_ + "/office.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Stderr goes to the same log as stdout.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that the office and every helper it starts end together.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Process group 0 makes the child's pid its group id, which is what `kill(-pid, …)` relies on.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  pid_t pid = -1;
  // `posix_spawn` returns its error number instead of setting `errno`.
  const int rc = ::posix_spawn(&pid, options_.program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    // The profile is removed because no office will use it.
    failure = rc == ENOENT ? msg::OfficeMissing(options_.program) : std::string(msg::kOfficeStartFailed);
    std::error_code error;
    fs::remove_all(profileDir_, error);
    return false;
  }
  pid_ = pid;
  reaped_ = false;
  return true;
}

// This returns true only while `waitpid` reports the child alive. An exit marks it reaped, so it
// is never waited on twice; a `waitpid` error reads as not running.
bool LibreOfficeProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    reaped_ = true;
    return false;
  }
  return done == 0;
}

void LibreOfficeProcess::Kill() {
  const pid_t pid = pid_;
  // A negative pid signals the whole group; this neither reaps nor cleans up, which is left to
  // `Stop`.
  if (pid > 0) ::kill(-pid, SIGKILL);
}

void LibreOfficeProcess::Stop(std::chrono::milliseconds grace) {
  const pid_t pid = pid_;
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // The office is polled every 20 ms until it exits or the grace period ends; a zero grace skips
    // the wait.
    while (Running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The program that was started may be gone while helpers of its group live on: the group
    // is killed in every case.
    ::kill(-pid, SIGKILL);
    if (!reaped_) {
      int status = 0;
      // The blocking wait reaps the group leader so no zombie is left, retrying if a signal
      // interrupts it.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
    }
    // Wait until no member of the group is left, so that nothing holds the profile open.
    for (int i = 0; i < 250 && ::kill(-pid, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Clearing the pid makes a second `Stop`, as from the destructor, skip the kill.
    pid_ = -1;
    // A killed office leaves the socket files of its pipes behind.
    extraPipes_.push_back(pipeName_);
    for (const std::string& pipe : extraPipes_) {
      for (const char* directory : {"/tmp", "/var/tmp"}) {
        std::error_code error;
        // The socket name is `OSL_PIPE_<uid>_<pipe>`, and both usual directories are tried; errors
        // are ignored.
        fs::remove(fs::path(directory) / ("OSL_PIPE_" + std::to_string(::getuid()) + "_" + pipe), error);
      }
    }
    extraPipes_.clear();
  }
  if (!profileDir_.empty()) {
    std::error_code error;
    fs::remove_all(profileDir_, error);
    profileDir_.clear();
  }
}

// The thread starts at construction and runs `Run` until the destructor stops it.
Watchdog::Watchdog(std::function<void()> onExpiry) : onExpiry_(std::move(onExpiry)), thread_([this] { Run(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock so that `Run` sees it when it wakes; the join then waits for
    // the loop to end.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Arm(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
    // Arming again replaces the deadline; the notify makes a waiting `Run` pick up the new one.
    deadline_ = std::chrono::steady_clock::now() + limit;
  }
  wake_.notify_all();
}

void Watchdog::Disarm() {
  std::lock_guard lock(mutex_);
  // No notify is needed here: `Run` wakes at the old deadline, finds `armed_` false, and goes back
  // to an untimed wait.
  armed_ = false;
}

void Watchdog::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!armed_) {
      wake_.wait(lock);
      continue;
    }
    // A wake that is not a timeout, or one after the deadline was moved later, only loops round to
    // wait on the current `deadline_`. The callback fires at most once per `Arm`.
    if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stopping_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      armed_ = false;
      fired_ = true;
      // The callback runs with the mutex held, so it must not call `Arm` or `Disarm` on this
      // watchdog.
      onExpiry_();
    }
  }
}

}  // namespace tallimo
