// The signal handler writes one byte to a socket the event loop watches (Qt's documented way
// to handle Unix signals), so the copy is written outside the handler.
#include "ui/controllers/recovery_keeper.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <string>

#include <QSocketNotifier>
#include <QTimer>

namespace tallimo {
namespace {

// The socket pair the handler and the notifier share: the handler writes to [0], the notifier
// reads [1], and -1 means none is open. It is a global because a signal handler gets no object.
int gSignalSockets[2] = {-1, -1};

void OnSigterm(int) {
  // Only write() is done here, as it is async-signal-safe; the byte's value is never looked at, it
  // only wakes the event loop.
  const char byte = 1;
  (void)!::write(gSignalSockets[0], &byte, 1);
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(Hooks hooks, int minutes, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), minutes_(minutes) {
  timer_ = new QTimer(this);
  // Minutes to milliseconds: the default 3 gives 180000.
  timer_->setInterval(minutes_ * 60 * 1000);
  connect(timer_, &QTimer::timeout, this, &RecoveryKeeper::WriteNow);
  timer_->start();
}

RecoveryKeeper::~RecoveryKeeper() {
  // notifier_ is set only when WatchTermination succeeded, so only then are the default SIGTERM
  // action restored and the sockets closed.
  if (notifier_ != nullptr) {
    ::signal(SIGTERM, SIG_DFL);
    ::close(gSignalSockets[0]);
    ::close(gSignalSockets[1]);
    gSignalSockets[0] = gSignalSockets[1] = -1;
  }
}

void RecoveryKeeper::WriteNow() {
  // Both hooks must be set; without unsaved nothing is ever written.
  if (hooks_.unsaved && hooks_.unsaved() && hooks_.writeCopy) hooks_.writeCopy();
}

void RecoveryKeeper::SetIntervalMinutes(int minutes) {
  minutes_ = minutes;
  timer_->start(minutes_ * 60 * 1000);
}

void RecoveryKeeper::WatchTermination() {
  // A second call, or another keeper while the sockets are held, does nothing.
  if (notifier_ != nullptr || gSignalSockets[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) return;
  notifier_ = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &RecoveryKeeper::OnTerminationSignal);
  struct sigaction action {};
  action.sa_handler = OnSigterm;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls the signal interrupts restart instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

void RecoveryKeeper::OnTerminationSignal() {
  char byte = 0;
  (void)!::read(gSignalSockets[1], &byte, 1);
  WriteNow();
  // terminate runs only after the copy has been written.
  if (hooks_.terminate) hooks_.terminate();
}

int RecoveryMinutesSetting(const std::string& text) {
  try {
    std::size_t used = 0;
    // Examples: "10" gives 10; "10m" uses 2 of 3 characters and gives the default; "0" and "1441"
    // are out of range; "", "abc" and overflowing text throw and also give the default.
    const int minutes = std::stoi(text, &used);
    if (used == text.size() && minutes >= 1 && minutes <= 1440) return minutes;
  } catch (const std::exception&) {
  }
  return kDefaultRecoveryMinutes;
}

}  // namespace tallimo
