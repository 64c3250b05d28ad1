// 期間の締め: asks the date to close the book's period through, offering the end of the month
// before today's (月次締め), or the end of the month after the present 締め日 when that is later.
#pragma once
#include <optional>

#include <QDialog>

#include "core/book.h"
#include "core/date.h"

class QLineEdit;

namespace tallimo {

// The date the dialog offers.
Date SuggestedClosingDate(const Book& book, const Date& today);

class ClosingDialog : public QDialog {
  Q_OBJECT
 public:
  ClosingDialog(const Book& book, const Date& today, QWidget* owner);
  // What was typed, read as the entry panel reads a date (m/d is of today's year); nullopt when it
  // does not read.
  std::optional<Date> Through() const;

 private:
  Date today_;
  QLineEdit* date_ = nullptr;  // ClosingDate
};

}  // namespace tallimo
