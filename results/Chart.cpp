/*
 * Draws a horizontal bar chart with optional error bars and saves it as SVG or PNG, chosen by the
 * file's extension. The input is checked and sorted first, then one painting routine draws the
 * same picture on either device. The finished bytes are collected in memory and go to disk in a
 * single step at the end, so a failure while drawing leaves an existing file alone. Failures come
 * back as text, and an empty string means success.
 */
#include "Chart.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#ifdef ZORQ_CHART_SVG
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>

namespace zorq::results {
namespace {

// The chart's messages, for the terminal.
namespace texts {
constexpr char NotWritten[] = "Диаграмма «%1» не записана: ";  // then one of these
constexpr char UnknownType[] = "файл диаграммы должен оканчиваться на .svg или .png.";
constexpr char NoBars[] = "в ней нет ни одного значения.";
constexpr char NotANumber[] = "значение для «%1» не является числом.";
constexpr char NoApplication[] = "программа не подготовила графику (нет QGuiApplication).";
constexpr char CannotPaint[] = "её не удалось нарисовать.";
constexpr char CannotWrite[] = "%1. Проверьте, что папка существует и в неё можно писать.";
constexpr char NoSvg[] = "эта сборка рисует диаграммы только в .png.";
}  // namespace texts

constexpr int Margin = 16;
constexpr int TitleHeight = 28;
constexpr int BarThickness = 12;
constexpr int AxisHeight = 44;     // tick labels and the axis label under the bars
constexpr int MaxNameWidth = 320;  // longer names are elided
constexpr int Gap = 8;

const QColor BarColour(70, 130, 180);
const QColor ErrorColour(60, 60, 60);
const QColor GridColour(225, 225, 225);
const QColor AxisColour(90, 90, 90);

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Families with Cyrillic letters, the first one found wins.
QFont ChartFont(int pixelSize, bool bold = false) {
  QFont font;
  font.setFamilies({"Liberation Sans", "DejaVu Sans"});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// The tolerance lets a computed value such as 2.9999999999 count as whole.
bool IsWhole(double value) { return std::abs(value - std::round(value)) < 1e-9; }

// A value of 3 shows as "3" and 2.5 as "2.50". With an error present, even a zero one, both parts
// get two decimals: "3.00 ± 0.50".
QString ValueText(const ChartBar& bar) {
  if (!bar.Error && IsWhole(bar.Value)) return QString::number(std::llround(bar.Value));
  QString text = QString::number(bar.Value, 'f', 2);
  if (bar.Error) text += QString::fromUtf8(" ± ") + QString::number(*bar.Error, 'f', 2);
  return text;
}

// Axis range widened to whole steps of 1, 2 or 5 times a power of ten, about six of them.
struct Axis {
  double Low = 0, High = 1, Step = 1;
  int Decimals = 0;
};

// For 0 to 47 the rough step is 7.83 and the power 1; the factors 1, 2 and 5 fall short, so the
// step is 10 and the axis runs from 0 to 50.
Axis AxisFor(double low, double high) {
  // When all values are zero the range would be empty, and its logarithm and the later division by
  // the axis span would fail; it becomes 0 to 1.
  if (high - low <= 0) high = low + 1;
  const double rough = (high - low) / 6;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (step >= rough) break;
  }
  Axis axis;
  axis.Step = step;
  // The 1e-9 here and below absorbs rounding error in the quotient, so a limit already on a step
  // does not gain an extra empty step.
  axis.Low = std::floor(low / step + 1e-9) * step;
  axis.High = std::ceil(high / step - 1e-9) * step;
  // A step of 0.2 has a logarithm of about -0.7, floored to -1, giving one decimal; a step of 10
  // gives -1, raised to 0.
  axis.Decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return axis;
}

void Paint(QPainter& painter, const QString& title, const QString& valueLabel,
           const std::vector<ChartBar>& bars) {
  const int height = ChartHeight(bars.size());
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(QRect(0, 0, ChartWidth, height), Qt::white);

  const QFont titleFont = ChartFont(16, true);
  const QFont textFont = ChartFont(12);
  const QFontMetrics metrics(textFont);

  std::vector<QString> names;
  std::vector<QString> values;
  int nameWidth = 0;
  int valueWidth = 0;
  // Both limits start at zero, so the axis always includes it and the bars have a base line to
  // grow from.
  double low = 0;
  double high = 0;
  for (const ChartBar& bar : bars) {
    names.push_back(metrics.elidedText(Utf8(bar.Name), Qt::ElideRight, MaxNameWidth));
    values.push_back(ValueText(bar));
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(names.back()));
    valueWidth = std::max(valueWidth, metrics.horizontalAdvance(values.back()));
    // The range covers the ends of the error bars too, so they stay inside the plot.
    const double error = bar.Error.value_or(0);
    low = std::min(low, bar.Value - error);
    high = std::max(high, bar.Value + error);
  }
  const Axis axis = AxisFor(low, high);

  // The plot takes the width left between the widest name and the widest value text, both measured
  // in the font they are drawn with.
  const int plotLeft = Margin + nameWidth + Gap;
  const int plotRight = ChartWidth - Margin - valueWidth - Gap;
  const int plotTop = Margin + TitleHeight;
  const int plotBottom = plotTop + static_cast<int>(bars.size()) * ChartRowHeight;
  const auto x = [&](double value) {
    return plotLeft + (value - axis.Low) / (axis.High - axis.Low) * (plotRight - plotLeft);
  };

  painter.setPen(Qt::black);
  painter.setFont(titleFont);
  painter.drawText(QRect(Margin, Margin, ChartWidth - 2 * Margin, TitleHeight),
                   Qt::AlignHCenter | Qt::AlignTop, title);

  // Grid and tick labels.
  painter.setFont(textFont);
  // The quotient is whole except for rounding error, hence lround. An axis from -0.5 to 1.5 in
  // steps of 0.5 has 4 steps and so 5 grid lines.
  const int ticks = static_cast<int>(std::lround((axis.High - axis.Low) / axis.Step));
  for (int k = 0; k <= ticks; ++k) {
    const double value = axis.Low + k * axis.Step;
    const double at = x(value);
    painter.setPen(QPen(GridColour, 1));
    painter.drawLine(QPointF(at, plotTop), QPointF(at, plotBottom));
    painter.setPen(AxisColour);
    // Rounding can leave the tick at zero as a tiny negative number, which would print with a
    // minus sign.
    const QString label = QString::number(std::abs(value) < axis.Step / 2 ? 0.0 : value, 'f', axis.Decimals);
    painter.drawText(QRectF(at - 40, plotBottom + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop, label);
  }
  painter.setPen(Qt::black);
  painter.drawText(QRect(plotLeft, plotBottom + 22, plotRight - plotLeft, 18),
                   Qt::AlignHCenter | Qt::AlignTop, valueLabel);

  for (std::size_t k = 0; k < bars.size(); ++k) {
    const ChartBar& bar = bars[k];
    const int rowTop = plotTop + static_cast<int>(k) * ChartRowHeight;
    const double centre = rowTop + ChartRowHeight / 2.0;
    painter.setPen(Qt::black);
    painter.drawText(QRect(Margin, rowTop, nameWidth, ChartRowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, names[k]);
    // A negative value's bar runs from its value rightwards to the zero line. A zero value still
    // gets a bar one pixel wide.
    const double from = x(std::min(0.0, bar.Value));
    const double to = x(std::max(0.0, bar.Value));
    painter.fillRect(QRectF(from, centre - BarThickness / 2.0, std::max(to - from, 1.0), BarThickness),
                     BarColour);
    // A zero error draws no whisker, though the value text still shows it.
    if (bar.Error && *bar.Error > 0) {
      const double left = x(bar.Value - *bar.Error);
      const double right = x(bar.Value + *bar.Error);
      painter.setPen(QPen(ErrorColour, 1.5));
      painter.drawLine(QPointF(left, centre), QPointF(right, centre));
      painter.drawLine(QPointF(left, centre - 4), QPointF(left, centre + 4));
      painter.drawLine(QPointF(right, centre - 4), QPointF(right, centre + 4));
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(plotRight + Gap, rowTop, valueWidth, ChartRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, values[k]);
  }

  // The zero line and the axis over the bars.
  painter.setPen(QPen(AxisColour, 1));
  painter.drawLine(QPointF(x(0), plotTop), QPointF(x(0), plotBottom));
  painter.drawLine(QPointF(plotLeft, plotBottom), QPointF(plotRight, plotBottom));
}

}  // namespace

int ChartHeight(std::size_t bars) {
  return Margin + TitleHeight + static_cast<int>(bars) * ChartRowHeight + AxisHeight + Margin;
}

// The bars are taken by value because they are sorted here; the caller's order is untouched.
std::string WriteBarChart(const std::filesystem::path& file, const std::string& title,
                          const std::string& valueLabel, std::vector<ChartBar> bars) {
  const QString path = QString::fromStdU16String(file.u16string());
  // The detail is put into the reason before the two texts are joined, so a "%1" within the path
  // is not mistaken for a place to fill.
  const auto failure = [&path](const char* reason, const QString& detail = {}) {
    QString because = QString::fromUtf8(reason);
    if (!detail.isEmpty()) because = because.arg(detail);
    return (QString::fromUtf8(texts::NotWritten).arg(path) + because).toStdString();
  };

  QString extension = QString::fromStdU16String(file.extension().u16string()).toLower();
  if (extension != ".svg" && extension != ".png") return failure(texts::UnknownType);
  if (bars.empty()) return failure(texts::NoBars);
  for (const ChartBar& bar : bars) {
    // Infinite values and negative errors are refused along with NaN, as the axis needs finite
    // limits and an error is a distance.
    if (!std::isfinite(bar.Value) || (bar.Error && !(std::isfinite(*bar.Error) && *bar.Error >= 0))) {
      return failure(texts::NotANumber, Utf8(bar.Name));
    }
  }
  // Fonts and their metrics need the application object.
  if (QGuiApplication::instance() == nullptr) return failure(texts::NoApplication);

  // Largest on top; equal values keep their order.
  std::stable_sort(bars.begin(), bars.end(),
                   [](const ChartBar& a, const ChartBar& b) { return a.Value > b.Value; });
  const int height = ChartHeight(bars.size());

  QByteArray bytes;
  if (extension == ".svg") {
#ifdef ZORQ_CHART_SVG
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(ChartWidth, height));
    svg.setViewBox(QRect(0, 0, ChartWidth, height));
    svg.setTitle(Utf8(title));
    QPainter painter;
    if (!painter.begin(&svg)) return failure(texts::CannotPaint);
    Paint(painter, Utf8(title), Utf8(valueLabel), bars);
    // The generator writes its document when painting ends, so this must come before the bytes are
    // used.
    painter.end();
#else
    return failure(texts::NoSvg);
#endif
  } else {
    QImage image(ChartWidth, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return failure(texts::CannotPaint);
    QPainter painter;
    if (!painter.begin(&image)) return failure(texts::CannotPaint);
    Paint(painter, Utf8(title), Utf8(valueLabel), bars);
    // Painting ends before the image is saved.
    painter.end();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return failure(texts::CannotPaint);
  }

  QSaveFile out(path);
  // QSaveFile writes to a temporary file, and only commit puts it in place of the old one. If an
  // earlier condition fails, commit is not reached and the old file stays.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    return failure(texts::CannotWrite, out.errorString());
  }
  return {};
}

bool DrawsSvg() {
#ifdef ZORQ_CHART_SVG
  return true;
#else
  return false;
#endif
}

}  // namespace zorq::results
