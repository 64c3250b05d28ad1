// Small pieces the dialogs share: text conversion, the fixed-size tool window's flags, and
// command buttons that only the dialog's default button answers Enter for.
#pragma once
#include <string>

#include <QPushButton>
#include <QString>

namespace tallimo::dialog {

inline QString U(const char* text) { return QString::fromUtf8(text); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A fixed-size tool window without minimise or maximise button.
inline constexpr Qt::WindowFlags kToolWindow =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(U(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace tallimo::dialog
