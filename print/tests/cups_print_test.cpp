// Printing through the system's print path: a private cupsd on a Unix socket in a temporary
// directory, one queue with the Generic PDF driver on a file: device, and the journal printed
// to it with SelectPrinterByName and PrintJournal, as the program prints on a real printer.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "print/print_devices.h"
#include "print/qt_printer_surface.h"
#include "print/report_printers.h"
#include "reports/journal_report.h"
#include "test_books.h"
#include "tools/book_generator.h"

extern char** environ;

namespace tallimo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "tallimo_test";
constexpr const char* kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// One cupsd of our own: its configuration, spool, logs and socket all under one directory.
class PrivateCups {
 public:
  explicit PrivateCups(const std::string& root) : root_(root), socket_(root + "/cups.sock") {}
  ~PrivateCups() { Stop(); }

  const std::string& Socket() const { return socket_; }
  std::string Output() const { return root_ + "/out/journal.pdf"; }
  std::string ErrorLog() const { return root_ + "/log/error_log"; }

  // Empty when the scheduler runs and takes requests; otherwise why not.
  std::string Start() {
    for (const char* dir : {"conf", "spool", "tmp", "cache", "state", "log", "out"}) fs::create_directories(root_ + "/" + dir);
    for (const char* dir : {"", "/conf", "/log", "/out"}) chmod((root_ + dir).c_str(), 0755);
    chmod((root_ + "/tmp").c_str(), 01777);
    std::ofstream(root_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                              << "LogLevel info\nWebInterface No\nBrowsing No\n"
                                                 "DefaultAuthType None\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                 "    Allow all\n  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/conf/cups-files.conf")
        << "FileDevice Yes\n"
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
    char* argv[] = {const_cast<char*>("cupsd"), const_cast<char*>("-f"), const_cast<char*>("-c"),
                    const_cast<char*>(conf.c_str()), const_cast<char*>("-s"), const_cast<char*>(files.c_str()),
                    nullptr};
    if (posix_spawnp(&pid_, "cupsd", nullptr, nullptr, argv, environ) != 0) {
      pid_ = -1;
      return "cupsd could not be started";
    }
    for (int i = 0; i < 100; ++i) {
      int code = 0;
      const std::string status = testing::RunCommand("lpstat -h '" + socket_ + "' -r 2>&1", &code);
      if (code == 0 && status.find("is running") != std::string::npos) return {};
      int exitStatus = 0;
      if (waitpid(pid_, &exitStatus, WNOHANG) == pid_) {
        pid_ = -1;
        return "cupsd stopped at start: " + testing::RunCommand("cat '" + ErrorLog() + "' 2>/dev/null");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "cupsd did not answer on " + socket_;
  }

  std::string AddQueue() {
    int code = 0;
    const std::string out = testing::RunCommand("lpadmin -h '" + socket_ + "' -p " + kQueue + " -v 'file://" +
                                                    Output() + "' -P '" + kGenericPdfPpd + "' -E 2>&1",
                                                &code);
    return code == 0 ? std::string() : "lpadmin failed: " + out;
  }

  // True when every job of the queue has completed; waits at most the given time.
  bool WaitForJobs(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const std::string pending = testing::RunCommand("lpstat -h '" + socket_ + "' -W not-completed -o 2>/dev/null");
      const std::string done = testing::RunCommand("lpstat -h '" + socket_ + "' -W completed -o 2>/dev/null");
      if (pending.empty() && !done.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::string root_;
  std::string socket_;
  pid_t pid_ = -1;
};

// Set up before any test touches the print system: libcups reads CUPS_SERVER once.
class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"cupsd", "lpadmin", "lpstat", "pdfinfo"}) {
      if (!testing::HaveProgram(program))
        GTEST_SKIP() << program << " is not installed; scripts/setup.sh installs cups, cups-client and poppler-utils";
    }
    if (!fs::exists(kGenericPdfPpd)) GTEST_SKIP() << kGenericPdfPpd << " is missing; cups-filters provides it";
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport";
    if (!fs::exists((plugins + "/libcupsprintersupport.so").toStdString()))
      GTEST_SKIP() << "Qt's CUPS print support plugin is missing from " << plugins.toStdString();

    cups_ = std::make_unique<PrivateCups>(dir_.Path());
    setenv("CUPS_SERVER", cups_->Socket().c_str(), 1);
    const std::string started = cups_->Start();
    ASSERT_TRUE(started.empty()) << started;
    const std::string added = cups_->AddQueue();
    ASSERT_TRUE(added.empty()) << added;
  }

  void TearDown() override {
    if (cups_) cups_->Stop();
  }

  testing::TempDir dir_;
  std::unique_ptr<PrivateCups> cups_;
};

TEST_F(CupsPrinting, JournalPrintedOnTheSelectedQueueComesOutAsThePdfPages) {
  const std::vector<std::string> printers = Printers();
  ASSERT_EQ(printers, (std::vector<std::string>{kQueue, "PDFファイル"}));
  EXPECT_EQ(DefaultPrinterName(), kQueue) << "the only installed printer is the default device";

  PrintDevices devices;
  ASSERT_TRUE(devices.SelectPrinterByName(kQueue));
  EXPECT_EQ(devices.CurrentName(), kQueue);

  const Book book = MakeSampleBook();
  const PrintOptions options = DefaultPrintOptions(kQueue);
  ReportView view;
  BuildJournalReport(book, OpenStartDate(), OpenEndDate(), view);
  const std::unique_ptr<PrinterSurface> surface = devices.OpenCurrent();
  const PrintResult result = PrintJournal(PrintJob{*surface, book, options}, view);
  ASSERT_EQ(result.status, PrintStatus::Printed) << result.message;
  EXPECT_TRUE(result.message.empty());

  ASSERT_TRUE(cups_->WaitForJobs(std::chrono::seconds(90)))
      << testing::RunCommand("tail -n 30 '" + cups_->ErrorLog() + "'");
  ASSERT_TRUE(fs::exists(cups_->Output()));
  EXPECT_EQ(testing::PdfPageCount(cups_->Output()), result.pages);

  // The queue's printable area, not the paper, sets the rows a page.
  QtPrinterSurface queue(PrintTarget::Printer(kQueue));
  EXPECT_EQ(result.pages, testing::JournalPageCount(queue, options, static_cast<int>(view.RowCount())));
  EXPECT_GE(result.pages, 2);
}

}  // namespace
}  // namespace tallimo
