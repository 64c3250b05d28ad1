// A combo box whose list is always open under its text field, as the report dialog's item
// box is: type a text or pick one from the list; a double click in the list runs the dialog.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace tallimo {

class SimpleCombo : public QWidget {
  Q_OBJECT
 public:
  explicit SimpleCombo(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QListWidget* List() const { return list_; }

  QString Text() const;
  void SetText(const QString& text);
  void Clear();  // the list and the text
  void AddItem(const QString& item);
  int Count() const;
  // Selects a list entry and puts its text into the field.
  void Select(int row);

 signals:
  // The focus left the box for another control of the window (not for another window).
  void focusLost();
  // A double click on an entry of the list.
  void itemDoubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MarkMatchingEntry(const QString& text);

  QLineEdit* edit_;
  QListWidget* list_;
};

}  // namespace tallimo
