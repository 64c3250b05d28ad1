// Keeps a recovery copy of a book with unsaved changes: every few minutes, at SIGTERM and when the
// desktop session ends. The window says what "unsaved" is and how to write the copy; this class
// only decides when.
#pragma once
#include <functional>
#include <string>

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace tallimo {

inline constexpr int kDefaultRecoveryMinutes = 3;

class RecoveryKeeper : public QObject {
 public:
  struct Hooks {
    std::function<bool()> unsaved;    // true while the book has changes not saved
    std::function<void()> writeCopy;  // writes (replaces) the recovery copy
    std::function<void()> terminate;  // after SIGTERM's copy: end the program without questions
  };

  RecoveryKeeper(Hooks hooks, int minutes, QObject* parent);
  ~RecoveryKeeper() override;

  // Writes the copy when there is something unsaved; what the timer, SIGTERM and logout run.
  void WriteNow();
  // SIGTERM as the system sends it: the handler only wakes the event loop, which writes the copy.
  void WatchTermination();
  void SetIntervalMinutes(int minutes);

 private:
  void OnTerminationSignal();

  Hooks hooks_;
  int minutes_;
  QTimer* timer_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
};

// The interval from the settings file's text: a whole number of minutes from 1 to 1440;
// anything else gives the default.
int RecoveryMinutesSetting(const std::string& text);

}  // namespace tallimo
