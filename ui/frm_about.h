// The version information box: program name, version and a line on what it is for.
#pragma once
#include <QDialog>

namespace tallimo {

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* owner);
};

}  // namespace tallimo
