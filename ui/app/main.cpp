// The desktop program: one main window over one book, started on the book named on the
// command line or the one used last.
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QTranslator>

#include "ui/app/app_state.h"
#include "ui/controllers/book_wizard.h"
#include "ui/controllers/journal_csv_commands.h"
#include "ui/app/main_window.h"
#include "ui/app/program_places.h"
#include "ui/platform/qt_prompter.h"
#include "ui/controllers/report_windows.h"
#include "ui/platform/ui_fonts.h"
#include "core/huge_page_heap.h"
#include "ui/app/ui_resources.h"
#include "ui/platform/window_settings.h"

int main(int argc, char* argv[]) {
  tallimo::UseHugePageHeap(argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallimo"));
  QApplication::setDesktopFileName(QStringLiteral("tallimo"));
  tallimo::InitUiResources();
  QApplication::setWindowIcon(tallimo::ProgramIcon());
  tallimo::InstallFontSubstitutions();
  QApplication::setFont(tallimo::LabelFont());

  // Qt's own dialogs speak Japanese like the rest of the program when the translations are installed.
  QTranslator qtTranslator;
  if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTranslator);
  }

  std::vector<std::string> arguments;
  const QStringList all = QApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());

  tallimo::AppState state;
  tallimo::QtPrompter prompter;
  tallimo::MainWindow form(state, prompter);
  prompter.SetOwner(&form);
  tallimo::BookWizard wizard(form);
  wizard.Install();
  const std::string programDir = QApplication::applicationDirPath().toStdString();
  tallimo::ReportWindows reports(form, tallimo::ProgramSpreadsheetSetup(programDir));
  reports.Install();
  (new tallimo::JournalCsvCommands(form))->Install();
  const tallimo::ProgramPlaces places = tallimo::FindProgramPlaces(programDir);
  const std::string commandLine = tallimo::CommandLineText(arguments);
  form.RunStartup({places.settingsFile, commandLine});
  tallimo::OpenSampleAtFirstStart(form, commandLine, places.sampleBook);
  form.show();
  form.Files().WatchTermination();
  form.Files().OfferRecovery();
  // At logout the desktop asks first; the window keeps a recovery copy and asks its save question.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
    if (!form.Files().CommitDataAtLogout(manager.allowsInteraction())) manager.cancel();
    manager.release();
  });
  return QApplication::exec();
}
