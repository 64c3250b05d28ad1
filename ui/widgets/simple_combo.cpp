#include "ui/widgets/simple_combo.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "ui/platform/ui_fonts.h"

namespace tallimo {

SimpleCombo::SimpleCombo(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
  edit_->setObjectName(QStringLiteral("Text"));
  list_->setObjectName(QStringLiteral("List"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  list_->installEventFilter(this);

  // Picking an entry shows its text; typing the text of an entry marks that entry.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    const QSignalBlocker block(edit_);
    edit_->setText(list_->item(row)->text());
  });
  connect(edit_, &QLineEdit::textEdited, this, &SimpleCombo::MarkMatchingEntry);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { emit itemDoubleClicked(); });
}

QString SimpleCombo::Text() const { return edit_->text(); }

void SimpleCombo::SetText(const QString& text) {
  edit_->setText(text);
  MarkMatchingEntry(text);
}

void SimpleCombo::MarkMatchingEntry(const QString& text) {
  const QSignalBlocker block(list_);
  const QList<QListWidgetItem*> matches = list_->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (matches.isEmpty()) {
    list_->setCurrentRow(-1);
    list_->clearSelection();
  } else {
    list_->setCurrentItem(matches.front());
    list_->scrollToItem(matches.front());
  }
}

void SimpleCombo::Clear() {
  list_->clear();
  edit_->clear();
}

void SimpleCombo::AddItem(const QString& item) { list_->addItem(item); }

int SimpleCombo::Count() const { return list_->count(); }

void SimpleCombo::Select(int row) {
  if (row < 0 || row >= list_->count()) return;
  list_->setCurrentRow(row);
  edit_->setText(list_->item(row)->text());
}

bool SimpleCombo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    // Only a move to another control of this window counts, not a box or window taking over.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != nullptr && next != this &&
        !isAncestorOf(next)) {
      emit focusLost();
    }
  } else if (watched == edit_ && event->type() == QEvent::KeyPress) {
    // The arrows in the text field walk the list, as in the list itself.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && list_->count() > 0) {
      const int row = list_->currentRow() < 0 ? 0 : list_->currentRow() + (key == Qt::Key_Down ? 1 : -1);
      Select(std::clamp(row, 0, list_->count() - 1));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SimpleCombo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int editHeight = edit_->sizeHint().height();
  edit_->setGeometry(0, 0, width(), editHeight);
  list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

}  // namespace tallimo
