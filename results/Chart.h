#pragma once
// Bar charts of the figures of an assessment, drawn with Qt's painter, as SVG or PNG.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorq::results {

struct ChartBar {
  std::string Name;              // UTF-8
  double Value = 0;
  std::optional<double> Error;   // half-length of an error bar, when given
};

// Writes a horizontal bar chart of `bars`, sorted by value (largest on top), as SVG or PNG by the
// file's extension (".svg", ".png"), titled `title` with the value axis labelled `valueLabel` (UTF-8).
// Needs a QGuiApplication (the offscreen platform does). Returns an empty string on success, else
// what went wrong (UTF-8, for the terminal).
//
// Names stand at the left (elided past 320 pixels), the value of each bar at the right
// ("12", "0.53 ± 0.12"), error bars in dark grey; values below 0 run left from the zero line.
// The chart is ChartWidth pixels wide and ChartHeight(bars.size()) high: every bar takes
// ChartRowHeight pixels, so 255 names stay readable. The file is replaced as a whole or not at
// all.
std::string WriteBarChart(const std::filesystem::path& file, const std::string& title,
                          const std::string& valueLabel, std::vector<ChartBar> bars);

// Whether this build draws SVG charts (it needs Qt SVG); PNG it always draws.
bool DrawsSvg();

inline constexpr int ChartWidth = 960;
inline constexpr int ChartRowHeight = 18;
int ChartHeight(std::size_t bars);

}  // namespace zorq::results
