// The spin button beside a date box: an up and a down arrow that step nothing themselves.
// The window decides what a step means (the inquiry's spinner steps the other way round).
#pragma once
#include <QWidget>

class QToolButton;

namespace tallimo {

class UpDown : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(QWidget* parent = nullptr);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 public slots:
  void stepUp() { emit upClicked(); }
  void stepDown() { emit downClicked(); }

 signals:
  void upClicked();
  void downClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace tallimo
