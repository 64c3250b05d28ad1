// What the window benchmarks share: an offscreen application with the program's fonts, a main
// window started and shown, a clock in milliseconds, and waiting for the window to paint or for
// work beside it to end.
#pragma once
#include <chrono>
#include <string>
#include <thread>

#include <QApplication>
#include <QWidget>

#include "ui/app/app_state.h"
#include "ui/app/main_window.h"
#include "ui/platform/ui_fonts.h"
#include "ui/tests/scripted_prompter.h"

namespace tallimo::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Offscreen unless another platform is asked for: before the QApplication is made.
inline void ChooseOffscreenPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The fonts the program starts with: after the QApplication is made.
inline void UseProgramFonts() {
  InstallFontSubstitutions();
  QApplication::setFont(LabelFont());
}

// Paints widget now and handles what that posted.
inline void Settle(QWidget* widget) {
  widget->repaint();
  QApplication::processEvents();
}

// Keeps the event loop turning for a while, as a user looking at the window does (the book
// check that runs beside the window after an open ends meanwhile).
inline void Pause(double milliseconds) {
  for (const Clock::time_point start = Clock::now(); MillisecondsSince(start) < milliseconds;) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A main window of its own, started on the settings file given and shown.
struct BenchWindow {
  explicit BenchWindow(const std::string& iniFile) : form(state, prompter) {
    form.RunStartup({iniFile, {}});
    form.show();
    Settle(&form);
  }
  AppState state;
  ScriptedPrompter prompter;
  MainWindow form;
};

}  // namespace tallimo::bench
