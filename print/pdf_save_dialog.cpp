// The filter comes in the common dialog's "description|pattern" form; the description already
// names its pattern in parentheses, which is the form Qt reads.
#include "print/pdf_save_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace tallimo {

SaveFileAsker PdfSaveDialog(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [owner](const std::string& filter, const std::string& preset) -> std::optional<std::string> {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    QFileDialog dialog(owner.data());
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!preset.empty()) dialog.selectFile(QString::fromStdString(preset));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
  };
}

}  // namespace tallimo
