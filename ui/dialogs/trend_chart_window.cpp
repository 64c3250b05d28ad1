// The trend chart: bars for sales and expenses and a line for net profit on the left axis, the
// cash-and-deposits line on its own right axis, since a balance dwarfs a month's movements.
#include "ui/dialogs/trend_chart_window.h"

#include <algorithm>
#include <optional>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/date.h"
#include "print/qt_printer_surface.h"
#include "ui/platform/dialog_parts.h"
#include "ui/platform/ui_messages.h"

namespace tallimo {

using dialog::Button;
using dialog::Q;
using dialog::U;

namespace {

// Money holds amounts scaled by kMoneyScale, so dividing by it gives yen as a double for the
// chart's axes and points.
double Yen(Money amount) { return static_cast<double>(amount) / static_cast<double>(kMoneyScale); }

// An axis range with a little room above and below, always including 0.
void FitAxis(QValueAxis* axis, double low, double high) {
  // Pulling low down to 0 and high up to 0 keeps the zero line on the axis even when every value
  // has one sign, e.g. low -3 and high -1 become -3 and 0.
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  // A flat range, as when every month is 0, becomes 0 to 1 so the axis still has a span;
  // applyNiceNumbers then rounds the ends outward to tidy ticks.
  if (high - low < 1) high = low + 1;
  axis->setRange(low, high);
  axis->applyNiceNumbers();
}

}  // namespace

// The controls must exist before ShowFigures runs, since it reads the period options; the first
// chart is therefore of all dates.
TrendChartWindow::TrendChartWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      state_(state),
      prompter_(prompter),
      devices_(devices) {
  setObjectName(QStringLiteral("trendChart"));
  setWindowTitle(U(kTrendChartTitle));
  BuildControls();
  resize(900, 600);
  ShowFigures();
}

TrendChartWindow::~TrendChartWindow() = default;

QChart* TrendChartWindow::Chart() const { return chartView_->chart(); }

void TrendChartWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // All dates is checked at start, so the two date boxes begin disabled; the toggled handler
  // enables them only while the range option is on.
  allOption_ = new QRadioButton(U("すべて(&A)"), this);
  allOption_->setObjectName(QStringLiteral("trendAllDates"));
  rangeOption_ = new QRadioButton(U("任意の期間(&N)"), this);
  rangeOption_->setObjectName(QStringLiteral("trendRange"));
  allOption_->setChecked(true);
  const QString today = Q(state_.today().ToSlashText());
  fromBox_ = new QLineEdit(today, this);
  fromBox_->setObjectName(QStringLiteral("trendFrom"));
  toBox_ = new QLineEdit(today, this);
  toBox_->setObjectName(QStringLiteral("trendTo"));
  for (QLineEdit* box : {fromBox_, toBox_}) {
    box->setMaximumWidth(110);
    box->setEnabled(false);
  }
  connect(rangeOption_, &QRadioButton::toggled, this, [this](bool on) {
    fromBox_->setEnabled(on);
    toBox_->setEnabled(on);
  });
  // As the default button, 表示 takes Enter pressed in either date box.
  showButton_ = Button(this, "trendShow", "表示(&H)");
  showButton_->setDefault(true);
  connect(showButton_, &QPushButton::clicked, this, &TrendChartWindow::ShowFigures);
  bar->addWidget(allOption_);
  bar->addWidget(rangeOption_);
  bar->addWidget(fromBox_);
  bar->addWidget(new QLabel(U("から"), this));
  bar->addWidget(toBox_);
  bar->addWidget(new QLabel(U("まで"), this));
  bar->addWidget(showButton_);
  bar->addStretch();
  layout->addLayout(bar);

  // The view starts with an empty chart; Redraw replaces it on every 表示.
  chartView_ = new QChartView(new QChart, this);
  chartView_->setObjectName(QStringLiteral("trendChartView"));
  chartView_->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(chartView_, 1);

  auto* buttons = new QHBoxLayout;
  saveButton_ = Button(this, "trendSave", "画像保存(&S)…");
  printButton_ = Button(this, "trendPrint", "印刷(&P)…");
  closeButton_ = Button(this, "trendClose", "閉じる(&C)");
  connect(saveButton_, &QPushButton::clicked, this, &TrendChartWindow::SaveImage);
  connect(printButton_, &QPushButton::clicked, this, &TrendChartWindow::PrintChart);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
  buttons->addStretch();
  buttons->addWidget(saveButton_);
  buttons->addWidget(printButton_);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
}

void TrendChartWindow::ShowFigures() {
  PeriodKind kind = PeriodKind::AllDates;
  // With all dates chosen, the open start and end dates stand for the whole book.
  Date from = OpenStartDate();
  Date to = OpenEndDate();
  if (rangeOption_->isChecked()) {
    const Date today = state_.today();
    const std::optional<Date> parsedFrom = ParseDate(fromBox_->text().toStdString(), today);
    const std::optional<Date> parsedTo = ParseDate(toBox_->text().toStdString(), today);
    // Either date unreadable: the chart and figures_ stay as they were.
    if (!parsedFrom || !parsedTo) {
      prompter_.Message(U(msg::kEnterProperDate), MessageIcon::None);
      return;
    }
    kind = PeriodKind::AnyPeriod;
    from = *parsedFrom;
    to = *parsedTo;
  }
  figures_ = ComputeMonthlyFigures(state_.book, kind, from, to);
  // An error from the figures is shown, yet the chart is still redrawn from what came back.
  if (!figures_.error.empty()) prompter_.Message(Q(figures_.error), MessageIcon::Error);
  Redraw();
}

void TrendChartWindow::Redraw() {
  // A fresh chart each time: axes and series of the old one go with it.
  auto* chart = new QChart;
  chart->setTitle(Q(state_.book.info.companyName + "　" + kTrendChartTitle + "　" + figures_.caption));
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setAnimationOptions(QChart::NoAnimation);

  QStringList months;
  for (const Date month : figures_.months) months << Q(MonthHeading(month));
  auto* sales = new QBarSet(U(kSalesSeries));
  auto* expenses = new QBarSet(U(kExpensesSeries));
  auto* profit = new QLineSeries;
  profit->setName(U(kNetProfitSeries));
  auto* cash = new QLineSeries;
  cash->setName(U(kCashSeries));
  double low = 0, high = 0, cashLow = 0, cashHigh = 0;
  // Each month's points go in at x = m, the same place the category axis gives the m-th label, so
  // bars and lines line up.
  for (std::size_t m = 0; m < figures_.months.size(); ++m) {
    const double s = Yen(figures_.sales[m]);
    const double e = Yen(figures_.expenses[m]);
    const double p = Yen(figures_.profits.back()[m]);
    const double c = Yen(figures_.cashAndDeposits[m]);
    *sales << s;
    *expenses << e;
    profit->append(static_cast<double>(m), p);
    cash->append(static_cast<double>(m), c);
    // The left axis spans sales, expenses and profit together; the cash figures feed only their
    // own range for the right axis.
    low = std::min({low, s, e, p});
    high = std::max({high, s, e, p});
    cashLow = std::min(cashLow, c);
    cashHigh = std::max(cashHigh, c);
  }
  auto* bars = new QBarSeries;
  bars->append(sales);
  bars->append(expenses);
  chart->addSeries(bars);
  chart->addSeries(profit);
  chart->addSeries(cash);
  QPen cashPen(QColor(0x2e, 0x7d, 0x32));
  cashPen.setWidth(3);
  cash->setPen(cashPen);
  QPen profitPen(QColor(0xc6, 0x28, 0x28));
  profitPen.setWidth(3);
  profit->setPen(profitPen);
  sales->setColor(QColor(0x42, 0x7a, 0xc8));
  expenses->setColor(QColor(0xf0, 0xa0, 0x3c));

  auto* monthAxis = new QBarCategoryAxis;
  monthAxis->append(months);
  // A year of "2024/04" labels does not fit side by side in a window-sized chart.
  if (months.size() > 6) monthAxis->setLabelsAngle(-45);
  auto* amountAxis = new QValueAxis;
  amountAxis->setTitleText(U("金額（円）"));
  amountAxis->setLabelFormat(QStringLiteral("%.0f"));
  FitAxis(amountAxis, low, high);
  auto* cashAxis = new QValueAxis;
  cashAxis->setTitleText(U(kCashSeries));
  cashAxis->setLabelFormat(QStringLiteral("%.0f"));
  FitAxis(cashAxis, cashLow, cashHigh);
  chart->addAxis(monthAxis, Qt::AlignBottom);
  chart->addAxis(amountAxis, Qt::AlignLeft);
  chart->addAxis(cashAxis, Qt::AlignRight);
  for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{bars, profit}) {
    series->attachAxis(monthAxis);
    series->attachAxis(amountAxis);
  }
  cash->attachAxis(monthAxis);
  cash->attachAxis(cashAxis);

  // setChart does not delete the chart it replaces, so the old one is deleted here, after the view
  // has let go of it.
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  delete old;
}

QImage TrendChartWindow::RenderImage(const QSize& size) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The chart is laid out for the given size, then put back for the window.
  QChart* chart = Chart();
  // The window's chart size is restored after rendering, so saving or printing leaves the
  // on-screen layout unchanged.
  const QSizeF shown = chart->size();
  chart->resize(size);
  // Source and target rectangles are the same size, so the scene is drawn 1:1 into the image.
  chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
  chart->resize(shown);
  return image;
}

void TrendChartWindow::SaveImage() {
  const std::optional<QString> chosen = prompter_.ChooseSaveFile(U(kPngFileFilter), U(kTrendChartTitle));
  // Cancelling the file dialog ends the save with nothing written.
  if (!chosen) return;
  // A fixed image size, independent of the window, so saved images come out the same size each
  // time.
  const QImage image = RenderImage(QSize(1600, 1000));
  if (!image.save(*chosen, "PNG")) prompter_.Message(U(msg::kImageSaveFailed) + "\n" + *chosen, MessageIcon::Error);
}

void TrendChartWindow::PrintChart() {
  QPrinter printer(QPrinter::HighResolution);
  const std::string device = devices_.CurrentName();
  // The PDF device asks for a file name first; cancelling returns before anything is painted.
  if (device == kPdfDeviceName) {
    const std::optional<QString> chosen =
        prompter_.ChooseSaveFile(U(kPdfFileFilter), U(kTrendChartTitle) + QStringLiteral(".pdf"));
    if (!chosen) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*chosen);
  } else {
    printer.setPrinterName(Q(device));
  }
  printer.setDocName(U(kTrendChartTitle));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);

  QPainter painter;
  // begin fails when the printer or file cannot be opened; nothing is drawn then.
  if (!painter.begin(&printer)) {
    prompter_.Message(U(msg::kPrintFailed), MessageIcon::Error);
    return;
  }
  // The chart is laid out at a screen-like size and scaled onto the page, so its type keeps
  // the proportions it has in the window.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The layout height follows the page's aspect: a page 4000 pixels wide and 2800 high gives 1400
  // by 980, which render then scales to fill the page.
  const QSize layoutSize(1400, static_cast<int>(1400.0 * page.height() / page.width()));
  QChart* chart = Chart();
  const QSizeF shown = chart->size();
  chart->resize(layoutSize);
  chart->scene()->render(&painter, QRectF(0, 0, page.width(), page.height()), QRectF(QPointF(0, 0), layoutSize));
  chart->resize(shown);
  if (!painter.end()) prompter_.Message(U(msg::kPrintFailed), MessageIcon::Error);
}

}  // namespace tallimo
