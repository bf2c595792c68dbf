#include "Chart.h"

namespace zorq::results {

// Not drawn yet: the chart follows in the next commit.
std::string WriteBarChart(const std::filesystem::path&, const std::string&, const std::string&,
                          std::vector<ChartBar>) {
  return "диаграмма пока не строится";
}

}  // namespace zorq::results
