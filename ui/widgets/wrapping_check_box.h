// A check box whose caption wraps onto further lines within its width, as the report dialog's
// long option captions need in its narrow left column; the caption text itself stays whole.
#pragma once
#include <QCheckBox>

namespace tallimo {

class WrappingCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tallimo
