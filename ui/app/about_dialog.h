// The version information box: program name, version and a line on what it is for.
#pragma once
#include <QDialog>

namespace tallimo {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);
};

}  // namespace tallimo
