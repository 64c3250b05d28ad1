#include "ui/platform/qt_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "core/session.h"
#include "print/qt_printer_surface.h"

namespace tallimo {

QString ToQtFileFilter(const QString& commonDialogFilter) {
  const QStringList parts = commonDialogFilter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    // Qt reads the last "(...)" of a filter as its patterns; a description that already
    // ends with them is taken as it stands so the pattern is not shown twice.
    if (description.endsWith(u'(' + patterns + u')')) {
      filters << description;
    } else {
      filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
  }
  return filters.join(u";;");
}

QWidget* QtPrompter::Parent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) return active;
  return owner_.data();
}

namespace {

QString Caption() { return QString::fromUtf8(kAppTitle); }

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQtButton(Answer answer) {
  switch (answer) {
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Ok:
      break;
  }
  return QMessageBox::Ok;
}

void JapaneseButtonTexts(QMessageBox& box) {
  if (auto* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
  if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
  if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
  if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
}

}  // namespace

void QtPrompter::Message(const QString& text, MessageIcon icon) {
  QMessageBox box(ToQtIcon(icon), Caption(), text, QMessageBox::Ok, Parent());
  box.setTextFormat(Qt::PlainText);
  JapaneseButtonTexts(box);
  box.exec();
}

Answer QtPrompter::Question(const QString& text, QuestionButtons buttons, Answer defaultButton, MessageIcon icon) {
  QMessageBox::StandardButtons qtButtons = QMessageBox::Yes | QMessageBox::No;
  if (buttons == QuestionButtons::YesNoCancel) qtButtons |= QMessageBox::Cancel;
  QMessageBox box(ToQtIcon(icon), Caption(), text, qtButtons, Parent());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(ToQtButton(defaultButton));
  // Esc answers Cancel when there is one, otherwise No, as a Yes/No box does on Windows.
  box.setEscapeButton(buttons == QuestionButtons::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
  JapaneseButtonTexts(box);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

std::optional<QString> QtPrompter::OpenFileName(const QString& preset) {
  return ChooseOpenFile(QString::fromUtf8(kBookFileFilter), preset);
}

std::optional<QString> QtPrompter::ChooseOpenFile(const QString& filter, const QString& preset) {
  const QString name = QFileDialog::getOpenFileName(Parent(), QString(), preset, ToQtFileFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> QtPrompter::SaveFileName(const QString& preset) {
  return ChooseSaveFile(QString::fromUtf8(kBookFileFilter), preset);
}

std::optional<QString> QtPrompter::ChooseSaveFile(const QString& filter, const QString& preset) {
  QFileDialog dialog(Parent(), QString(), preset, ToQtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog asks before replacing an existing file; a bare name gets the first
  // pattern's extension so the file is found again through the same filter.
  const QStringList parts = filter.split(u'|');
  if (parts.size() >= 2 && parts[1].startsWith(QStringLiteral("*.")) && parts[1].count(u'*') == 1 &&
      !parts[1].contains(u';')) {
    dialog.setDefaultSuffix(parts[1].mid(2));
  }
  // A type chosen from the list gives a bare name its extension instead.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
    const qsizetype open = chosen.lastIndexOf(u'(');
    const QString pattern = open < 0 ? QString() : chosen.mid(open + 1).chopped(1);
    const bool oneExtension = pattern.startsWith(QStringLiteral("*.")) && pattern.count(u'*') == 1 &&
                              !pattern.contains(u' ') && !pattern.contains(u';');
    dialog.setDefaultSuffix(oneExtension ? pattern.mid(2) : QString());
  });
  if (!preset.isEmpty()) dialog.selectFile(preset);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front();
}

QString PlainFamily(const QString& family) {
  // Qt tells apart faces of one name from several foundries as "C059 [UKWN]"; the printer
  // and the settings file know the plain name.
  const qsizetype bracket = family.lastIndexOf(QStringLiteral(" ["));
  return bracket > 0 && family.endsWith(u']') ? family.left(bracket) : family;
}

std::optional<FontChoice> QtPrompter::ChooseFont(const FontChoice& preset) {
  // The upright regular face of the family, so the chooser starts on exactly the font in use.
  QFont initial(preset.face.isEmpty() ? QString::fromLatin1(kDefaultFontFace) : preset.face);
  initial.setStyle(QFont::StyleNormal);
  initial.setWeight(QFont::Normal);
  if (preset.points > 0) initial.setPointSizeF(preset.points);
  bool chosen = false;
  // Qt's own chooser lists the fonts fontconfig knows, the same ones the printer gets.
  const QFont font = QFontDialog::getFont(&chosen, initial, Parent(), QString(), QFontDialog::DontUseNativeDialog);
  if (!chosen) return std::nullopt;
  return FontChoice{PlainFamily(font.family()), font.pointSizeF()};
}

}  // namespace tallimo
