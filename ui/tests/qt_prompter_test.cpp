// The real save dialog behind the prompter, as the PDF device and the spreadsheet output use it:
// the filter's description only, Qt's own question before replacing a file, and the filter's
// extension added to a bare name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "print/qt_printer_surface.h"
#include "ui/platform/qt_prompter.h"

namespace tallimo {
namespace {

// Answers the save dialog once it is up: checks what it offers, then hands it to act.
void WhenTheSaveDialogOpens(const std::function<void(QFileDialog&)>& act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"PDFファイル(*.pdf)"});
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    act(*dialog);
  });
}

TEST(QtPrompterSaveDialog, CancellingNamesNoFile) {
  QtPrompter prompter;
  WhenTheSaveDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(prompter.ChooseSaveFile(QString::fromUtf8(kPdfFileFilter), QStringLiteral("仕訳帳.pdf")), std::nullopt);
}

TEST(QtPrompterSaveDialog, ABareNameGetsTheFiltersExtension) {
  QtPrompter prompter;
  QTemporaryDir dir;
  WhenTheSaveDialogOpens([&](QFileDialog& dialog) {
    dialog.setDirectory(dir.path());
    dialog.selectFile(QStringLiteral("決算書"));
    static_cast<QDialog&>(dialog).accept();  // as the 保存 button does
  });
  EXPECT_EQ(prompter.ChooseSaveFile(QString::fromUtf8(kPdfFileFilter), QStringLiteral("仕訳帳.pdf")),
            dir.filePath(QStringLiteral("決算書.pdf")));
}

}  // namespace
}  // namespace tallimo
