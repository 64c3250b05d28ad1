// Small pieces the windows share: text conversion, the fixed-size tool window's flags, command
// buttons that leave Enter to the default button, and frames and buttons placed in twips.
#pragma once
#include <string>

#include <QGroupBox>
#include <QPushButton>
#include <QString>

#include "ui/platform/twips.h"

namespace tallimo::dialog {

inline QString U(const char* text) { return QString::fromUtf8(text); }
inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A fixed-size tool window without minimise or maximise button.
inline constexpr Qt::WindowFlags kToolWindow =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(U(name));
  b->setAutoDefault(false);
  return b;
}

// A frame and a command button at a position and size given in twips.
inline QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                            int height) {
  auto* frame = new QGroupBox(U(caption), parent);
  frame->setObjectName(U(name));
  PlaceTwips(frame, left, top, width, height);
  return frame;
}

inline QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                               int height) {
  auto* button = new QPushButton(U(caption), parent);
  button->setObjectName(U(name));
  PlaceTwips(button, left, top, width, height);
  return button;
}

}  // namespace tallimo::dialog
