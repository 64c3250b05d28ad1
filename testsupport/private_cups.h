// A cupsd of the tests' own on a Unix socket under one directory, with Generic PDF queues on
// file: devices: printing goes the system's whole way without touching the machine's printers.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tallimo::testing {

// The driver every queue gets; cups-filters provides it.
inline constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Configuration, spool, logs and socket all lie under root. Job files are kept after printing,
// so each job's document can be read afterwards. When we are root, filters run as the
// scheduler's unprivileged user: root's parents must let them through (mode 0755).
class PrivateCups {
 public:
  explicit PrivateCups(std::string root);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  const std::string& Socket() const { return socket_; }
  // What a queue's file: device received.
  std::string Output(const std::string& queue) const { return root_ + "/out/" + queue + ".prn"; }
  std::string ErrorLog() const { return root_ + "/log/error_log"; }
  std::string LogTail() const;

  // Empty when the scheduler runs and takes requests; otherwise why not.
  std::string Start();
  // Each returns empty on success, else lpadmin's complaint.
  std::string AddQueue(const std::string& queue);
  std::string SetDefault(const std::string& queue);

  // The ids of a queue's finished jobs once none is pending on any queue and the queue has
  // finished at least atLeast, in the order they were sent; nullopt when that is not so
  // within limit.
  std::optional<std::vector<int>> FinishedJobs(const std::string& queue, std::chrono::seconds limit,
                                               std::size_t atLeast = 0) const;

  // True when the scheduler logged the job as completed, not stopped, cancelled or aborted.
  bool Completed(int job) const;

  // The document sent as the job, kept in the spool.
  std::string JobDocument(int job) const;

  void Stop();

 private:
  std::string root_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace tallimo::testing
