// The 推移グラフ window: per month the sales, the expenses and the net profit, and the month-end
// cash and deposits, for all dates or a chosen period; saved as a PNG image or printed.
#pragma once
#include <QDialog>
#include <QImage>
#include <QString>

#include "print/print_devices.h"
#include "reports/monthly_trend.h"
#include "ui/app/app_state.h"
#include "ui/platform/prompter.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace tallimo {

inline constexpr const char* kTrendChartTitle = "推移グラフ";
inline constexpr const char* kPngFileFilter = "PNGファイル(*.png)|*.png";

// The series names, as the legend shows them.
inline constexpr const char* kSalesSeries = "売上高";
inline constexpr const char* kExpensesSeries = "費用";
inline constexpr const char* kNetProfitSeries = "当期純利益";
inline constexpr const char* kCashSeries = "現金・預金残高";

class TrendChartWindow : public QDialog {
  Q_OBJECT
 public:
  // Reads the book afresh at every 表示; owns nothing of the state.
  TrendChartWindow(AppState& state, Prompter& prompter, PrintDevices& devices, QWidget* owner = nullptr);
  ~TrendChartWindow() override;

  // 表示: the period from the options, the figures from the book, the chart redrawn.
  void ShowFigures();
  // 画像保存: asks for a file and writes the chart as PNG.
  void SaveImage();
  // 印刷: the chart on one A4 landscape page of the current device.
  void PrintChart();

  // The chart as an image of the given size, white behind it, as saved and printed.
  QImage RenderImage(const QSize& size) const;
  const MonthlyFigures& Figures() const { return figures_; }
  QChart* Chart() const;

 private:
  void BuildControls();
  void Redraw();

  AppState& state_;
  Prompter& prompter_;
  PrintDevices& devices_;
  MonthlyFigures figures_;
  QRadioButton* allOption_ = nullptr;
  QRadioButton* rangeOption_ = nullptr;
  QLineEdit* fromBox_ = nullptr;
  QLineEdit* toBox_ = nullptr;
  QPushButton* showButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QChartView* chartView_ = nullptr;
};

}  // namespace tallimo
