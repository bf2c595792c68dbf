#pragma once
// Bar charts of the figures of an assessment, drawn with Qt's painter, as SVG or PNG.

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
std::string WriteBarChart(const std::filesystem::path& file, const std::string& title,
                          const std::string& valueLabel, std::vector<ChartBar> bars);

}  // namespace zorq::results
