#include "ui/widgets/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tallimo {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

QSize WrappingCheckBox::sizeHint() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QSize single = QCheckBox::sizeHint();
  const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  const QRect needed =
      fontMetrics().boundingRect(QRect(0, 0, std::max(1, contents.width()), 10000), kTextFlags, text());
  return {single.width(), std::max(single.height(), needed.height() + 4)};
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_CheckBox, option);
  option.text = caption;
  const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(contents, kTextFlags, caption);
}

}  // namespace tallimo
