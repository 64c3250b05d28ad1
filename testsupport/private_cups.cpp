/*
 * Runs a private cupsd under one folder and drives it with lpadmin and lpstat through RunCommand,
 * every call naming its socket with -h. Start must come first: it writes both configuration files,
 * forks cupsd and polls until it answers. The queue and job calls then talk to that scheduler, and
 * Stop, also run by the destructor, ends it. pid_ is the shared state: positive while a child may
 * be running, -1 once it was reaped or never started.
 */
#include "testsupport/private_cups.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "testsupport/run_command.h"
#include "testsupport/process_files.h"

namespace tallimo::testing {
namespace {

namespace fs = std::filesystem;

// The ids in lpstat -o's listing that belong to the queue, lowest first.
std::vector<int> JobIds(const std::string& queue, const std::string& listing) {
  std::vector<int> ids;
  std::istringstream lines(listing);
  const std::string prefix = queue + "-";
  for (std::string line; std::getline(lines, line);) {
    // Only lines that start with the queue name and a hyphen count, and atoi reads the digits
    // after it: for queue office, "office-12 user 1024 ..." gives 12.
    if (line.rfind(prefix, 0) == 0) ids.push_back(std::atoi(line.c_str() + prefix.size()));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

PrivateCups::PrivateCups(std::string root) : root_(std::move(root)), socket_(root_ + "/cups.sock") {}

PrivateCups::~PrivateCups() { Stop(); }

std::string PrivateCups::LogTail() const { return RunCommand("tail -n 40 '" + ErrorLog() + "' 2>/dev/null"); }

std::string PrivateCups::Start() {
  for (const char* dir : {"conf", "spool", "tmp", "cache", "state", "log", "out"}) {
    fs::create_directories(root_ + "/" + dir);
  }
  for (const char* dir : {"", "/conf", "/log", "/out"}) chmod((root_ + dir).c_str(), 0755);
  chmod((root_ + "/tmp").c_str(), 01777);
  // The scheduler listens only on the socket, and the allow-all location and policy let the test's
  // lpadmin and lpstat work without authentication; PreserveJobFiles keeps the spooled documents
  // JobDocument points at.
  std::ofstream(root_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                            << "LogLevel info\nWebInterface No\nBrowsing No\n"
                                               "DefaultAuthType None\nPreserveJobFiles Yes\n"
                                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                               "    Allow all\n  </Limit>\n</Policy>\n";
  // FileDevice Yes is what lets AddQueue use file: device URIs; each path the scheduler writes
  // lies under root.
  std::ofstream(root_ + "/conf/cups-files.conf") << "FileDevice Yes\n"
                                                 << "ServerRoot " << root_ << "/conf\n"
                                                 << "RequestRoot " << root_ << "/spool\n"
                                                 << "TempDir " << root_ << "/tmp\n"
                                                 << "CacheDir " << root_ << "/cache\n"
                                                 << "StateDir " << root_ << "/state\n"
                                                 << "ErrorLog " << root_ << "/log/error_log\n"
                                                 << "AccessLog " << root_ << "/log/access_log\n"
                                                 << "PageLog " << root_ << "/log/page_log\n"
                                                 << "Printcap " << root_ << "/printcap\n";

  const std::string conf = root_ + "/conf/cupsd.conf";
  const std::string files = root_ + "/conf/cups-files.conf";
  // With -f cupsd stays in the foreground, so it remains this process's child and the waitpid and
  // kill calls reach it.
  char* argv[] = {const_cast<char*>("cupsd"),
                  const_cast<char*>("-f"),
                  const_cast<char*>("-c"),
                  const_cast<char*>(conf.c_str()),
                  const_cast<char*>("-s"),
                  const_cast<char*>(files.c_str()),
                  nullptr};
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Should the test process die without its clean-up (a killed test run), cupsd goes too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal would ever come, so the child
    // leaves instead of starting an orphan scheduler.
    if (getppid() != parent) _exit(127);
    execvp("cupsd", argv);
    _exit(127);
  }
  if (pid_ < 0) return "cupsd could not be started";
  // 100 tries 100 ms apart give the scheduler about ten seconds to answer lpstat -r.
  for (int i = 0; i < 100; ++i) {
    int code = 0;
    const std::string status = RunCommand("lpstat -h '" + socket_ + "' -r 2>&1", &code);
    if (code == 0 && status.find("is running") != std::string::npos) return {};
    int exitStatus = 0;
    // An early exit, such as a failed execvp, is reaped here; pid_ is cleared so Stop will not
    // signal a reused id.
    if (waitpid(pid_, &exitStatus, WNOHANG) == pid_) {
      pid_ = -1;
      return "cupsd stopped at start: " + LogTail();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // pid_ is kept, so Stop still ends a scheduler that runs but never answered.
  return "cupsd did not answer on " + socket_;
}

std::string PrivateCups::AddQueue(const std::string& queue) {
  int code = 0;
  // -E enables the queue and lets it accept jobs; stderr is merged so a failure's message comes
  // back.
  const std::string out = RunCommand("lpadmin -h '" + socket_ + "' -p " + queue + " -v 'file://" + Output(queue) +
                                         "' -P '" + kGenericPdfPpd + "' -E 2>&1",
                                     &code);
  return code == 0 ? std::string() : "lpadmin failed: " + out;
}

std::string PrivateCups::SetDefault(const std::string& queue) {
  int code = 0;
  const std::string out = RunCommand("lpadmin -h '" + socket_ + "' -d " + queue + " 2>&1", &code);
  return code == 0 ? std::string() : "lpadmin -d failed: " + out;
}

std::optional<std::vector<int>> PrivateCups::FinishedJobs(const std::string& queue, std::chrono::seconds limit,
                                                          std::size_t atLeast) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // The not-completed listing covers every queue, so pending jobs of other queues also hold back
    // the answer.
    const std::string pending = RunCommand("lpstat -h '" + socket_ + "' -W not-completed -o 2>/dev/null");
    if (pending.empty()) {
      std::vector<int> ids = JobIds(queue, RunCommand("lpstat -h '" + socket_ + "' -W completed -o 2>/dev/null"));
      // With atLeast 0 this returns as soon as nothing is pending, even with an empty list.
      if (ids.size() >= atLeast) return ids;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return std::nullopt;
}

bool PrivateCups::Completed(int job) const {
  // The whole error log is searched for the exact line, so job 7 matches "[Job 7] Job completed."
  // but not the line for job 70.
  return FileBytes(ErrorLog()).find("[Job " + std::to_string(job) + "] Job completed.") != std::string::npos;
}

std::string PrivateCups::JobDocument(int job) const {
  char name[32];
  // %05d pads to five digits: job 7 gives root + "/spool/d00007-001".
  std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
  return root_ + name;
}

void PrivateCups::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // SIGTERM first, then up to 50 checks 100 ms apart, about five seconds, for cupsd to exit.
  for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Still running after that: SIGKILL, then a blocking wait so no zombie is left.
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // Clearing pid_ makes a second Stop, including the destructor's, do nothing.
  pid_ = -1;
}

}  // namespace tallimo::testing
