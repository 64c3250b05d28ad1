/*
 * Builds the 期間の締め dialog: a note on what closing does, the present 締め日 caption (or a line saying
 * there is none), and a date box that starts with SuggestedClosingDate. Through reads that box
 * whenever it is called, so the caller reads it after the dialog is accepted, parsed against the
 * today_ kept at construction.
 */
#include "ui/dialogs/closing_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/closed_period.h"

namespace tallimo {

Date SuggestedClosingDate(const Book& book, const Date& today) {
  // The day before the first of today's month is the last day of the month before, e.g. today
  // 2024/05/10 gives 2024/04/30.
  const Date lastMonthsEnd = today.FirstOfMonth().AddDays(-1);
  const std::optional<Date> through = ClosedThrough(book);
  // When the book is already closed through that month end or later, the month after the present
  // 締め日 is offered, e.g. closed through 2024/04/30 gives 2024/05/01, then 2024/05/31. A book
  // closed only through 2024/03/31, or never closed, gets 2024/04/30.
  if (through && *through >= lastMonthsEnd) return through->AddDays(1).LastOfMonth();
  return lastMonthsEnd;
}

ClosingDialog::ClosingDialog(const Book& book, const Date& today, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      today_(today) {
  setObjectName(QStringLiteral("ClosingDialog"));
  setWindowTitle(QStringLiteral("期間の締め"));
  auto* note = new QLabel(QStringLiteral("締め日以前の日付の伝票は、追加・訂正・削除ができなくなります。\n"
                                         "締めた期間の誤りは、反対仕訳を作成して訂正します。"),
                          this);
  const std::string now = ClosedThroughCaption(book);
  auto* current = new QLabel(now.empty() ? QStringLiteral("締めた期間はありません。") : QString::fromStdString(now), this);
  current->setObjectName(QStringLiteral("ClosingCurrent"));
  auto* label = new QLabel(QStringLiteral("締め日(&D):"), this);
  date_ = new QLineEdit(QString::fromStdString(SuggestedClosingDate(book, today).ToSlashText()), this);
  date_->setObjectName(QStringLiteral("ClosingDate"));
  label->setBuddy(date_);
  auto* ok = new QPushButton(QStringLiteral("締める(&O)"), this);
  ok->setObjectName(QStringLiteral("ClosingOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
  cancel->setObjectName(QStringLiteral("ClosingCancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(date_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(current);
  layout->addLayout(row);
  layout->addLayout(buttons);
  // Focus and a full selection let the user type over the suggested date straight away.
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
}

std::optional<Date> ClosingDialog::Through() const { return ParseDate(date_->text().toStdString(), today_); }

}  // namespace tallimo
