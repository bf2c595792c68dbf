/*
 * Draws small charts as strings of SVG markup: a signed bar with error whiskers, a coloured map of
 * pairwise shares, a row of win bars and a slope chart of two orderings. The functions keep no
 * state and share only the colour table and the number and colour-step helpers. In the last three
 * charts `order` lists persons by place, while the wins, names, ranks and preferences are indexed
 * by person, so whatever `order` holds must be a valid index into them. The map's cells carry only
 * class names, so the page also needs the rules from PreferenceMapStyle.
 */
#include "Svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "Output.h"

namespace zorq::results::svg {

namespace {

// A coordinate or share with at most `decimals` decimals, without trailing zeros.
std::string Number(double value, int decimals = 1) {
  std::string number = Fixed(value, decimals);
  // Zeros are cut only after a decimal point, or a whole number such as "220" would shrink to
  // "22". With two decimals 0.50 becomes "0.5", and 3.00 first becomes "3." and then "3".
  if (number.find('.') != std::string::npos) {
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
  }
  return number;
}

// Blue through white to orange (ColorBrewer's colour-blind-safe diverging steps), eleven steps
// of a share from 0 to 1.
constexpr std::array<std::string_view, 11> ShareColours = {
    "#2166ac", "#4393c3", "#92c5de", "#c6dbef", "#e6eef6", "#f7f7f7",
    "#fde6cc", "#fdc48a", "#f59d4f", "#dd6f1c", "#a84d0a"};

// Rounds to the nearest of the eleven steps, halves upwards: 0.5 gives step 5, the near-white
// middle, and 0.25 gives 2.5 and so step 3. The clamp keeps the index inside the table for a share
// beyond 0 to 1.
std::size_t ShareStep(double share) {
  return static_cast<std::size_t>(std::lround(std::clamp(share, 0.0, 1.0) * (ShareColours.size() - 1)));
}

}  // namespace

// Both kinds of quote are replaced, so the result fits attribute values as well as element text.
// Escape a text once only: a second pass would turn "&lt;" into "&amp;lt;".
std::string Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string ScaleBar(double value, double error, double range) {
  constexpr double Width = 220, Half = Width / 2, Height = 14;
  // Zero lies at the centre, 110, and a value equal to `range` ends 6 units short of the edge.
  // With range 2, value -1 and error 0.5 a unit is 52, so the bar's end is at 58 and the whiskers
  // at 32 and 84. A range of 0 puts everything at the centre instead of dividing by zero.
  const double unit = range > 0 ? (Half - 6) / range : 0;
  const double x = Half + value * unit;
  const double low = Half + (value - error) * unit, high = Half + (value + error) * unit;
  std::string svg = "<svg class=\"bar\" viewBox=\"0 0 " + Number(Width) + ' ' + Number(Height) +
                    "\" width=\"" + Number(Width) + "\" height=\"" + Number(Height) + "\" aria-hidden=\"true\">";
  svg += "<line x1=\"" + Number(Half) + "\" y1=\"0\" x2=\"" + Number(Half) + "\" y2=\"14\" class=\"axis\"/>";
  // A rectangle can't have a negative width, so it starts at whichever of the value and the centre
  // lies further left.
  svg += "<rect x=\"" + Number(std::min(x, Half)) + "\" y=\"3\" width=\"" + Number(std::abs(x - Half)) +
         "\" height=\"8\" class=\"" + (value < 0 ? "neg" : "pos") + "\"/>";
  svg += "<path d=\"M" + Number(low) + " 7H" + Number(high) + "M" + Number(low) + " 4V10M" + Number(high) +
         " 4V10\" class=\"err\"/></svg>";
  return svg;
}

std::string PreferenceMapStyle() {
  std::string style;
  for (std::size_t k = 0; k < ShareColours.size(); ++k) {
    // The step number k is also the index of the cell groups in PreferenceMap, which writes it as
    // the class "s" and k; the two must stay in step.
    const std::string step = std::to_string(k), colour(ShareColours[k]);
    style += ".pm .s" + step + "{fill:" + colour + "}.legend .s" + step + "{background:" + colour + "}";
  }
  // Cells are one unit of the scaled group, so that each is written with its place alone.
  style += ".pm .cells rect{width:1px;height:1px}";
  return style;
}

std::string PreferenceMap(const std::vector<std::vector<int>>& preferences, int experts,
                          const std::vector<std::size_t>& order, const std::vector<std::string>& names) {
  const std::size_t n = order.size();
  // Cells as large as fit about 900 pixels, between 4 and 28; names written beside the rows
  // only where a cell is tall enough to read them, else on hover over the heads.
  const int cell = static_cast<int>(std::clamp<std::size_t>(900 / std::max<std::size_t>(n, 1), 4, 28));
  // The division is whole, so 75 persons give cells of 12 and written names, while 76 give 11 and
  // names on hover.
  const bool written = cell >= 12;
  const int margin = written ? 180 : 12;
  const int size = cell * static_cast<int>(n);
  const int width = margin + size + 2, height = margin + size + 2;
  std::string svg = "<svg class=\"pm\" viewBox=\"0 0 " + std::to_string(width) + ' ' + std::to_string(height) +
                    "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\">";
  // Row heads at the left, column heads on top, each naming its person.
  const std::string m = std::to_string(margin);
  svg += "<g class=\"heads\">";
  for (std::size_t r = 0; r < n; ++r) {
    const std::string place = std::to_string(r + 1) + ". " + Escaped(names[order[r]]);
    const std::string at = std::to_string(margin + cell * static_cast<int>(r));
    const std::string c = std::to_string(cell);
    if (written) {
      svg += "<text x=\"" + std::to_string(margin - 4) + "\" y=\"" + Number(margin + cell * (r + 0.5)) +
             "\" class=\"rh\">" + place + "</text>";
      // The move comes before the turn, so the text turns about its own column's point and runs
      // upwards from there.
      svg += "<text transform=\"translate(" + Number(margin + cell * (r + 0.5)) + ' ' + std::to_string(margin - 4) +
             ") rotate(-90)\" class=\"ch\">" + place + "</text>";
    } else {
      svg += "<rect x=\"0\" y=\"" + at + "\" width=\"" + std::to_string(margin - 2) + "\" height=\"" + c +
             "\"><title>" + place + "</title></rect>";
      svg += "<rect x=\"" + at + "\" y=\"0\" width=\"" + c + "\" height=\"" + std::to_string(margin - 2) +
             "\"><title>" + place + "</title></rect>";
    }
  }
  // Drawn before the cells, this square stays visible only where no cell covers it, along the
  // diagonal.
  svg += "</g><rect x=\"" + m + "\" y=\"" + m + "\" width=\"" + std::to_string(size) + "\" height=\"" +
         std::to_string(size) + "\" class=\"diag\"/>";
  // The cells grouped by colour: a cell is its place and its hover text.
  std::array<std::string, ShareColours.size()> groups;
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      if (r == c) continue;
      const int a = preferences[order[r]][order[c]];
      // With no experts the share is 0.5, the neutral middle colour, which also avoids a division
      // by zero.
      const double share = experts > 0 ? double(a) / experts : 0.5;
      groups[ShareStep(share)] += "<rect x=\"" + std::to_string(c) + "\" y=\"" + std::to_string(r) + "\"><title>" +
                                  std::to_string(r + 1) + "›" + std::to_string(c + 1) + ": " + Number(share, 2) +
                                  "</title></rect>";
    }
  }
  // The scale turns the column and row numbers into pixels: with cells of 12, column 3 starts 36
  // to the right of the margin.
  svg += "<g class=\"cells\" transform=\"translate(" + m + ' ' + m + ") scale(" + std::to_string(cell) + ")\">";
  for (std::size_t k = 0; k < groups.size(); ++k) {
    if (groups[k].empty()) continue;
    svg += "<g class=\"s" + std::to_string(k) + "\">" + groups[k] + "</g>";
  }
  svg += "</g></svg>";
  return svg;
}

std::string WinsBars(const std::vector<int>& wins, const std::vector<std::size_t>& order,
                     const std::vector<std::string>& names) {
  const std::size_t n = order.size();
  const double bar = std::clamp(600.0 / std::max<std::size_t>(n, 1), 2.0, 16.0);
  constexpr double Height = 64;
  // At least 1, so that the heights below don't divide by zero when nobody has a win.
  const int most = std::max(1, wins.empty() ? 1 : *std::max_element(wins.begin(), wins.end()));
  const std::string width = Number(bar * n);
  std::string svg = "<svg class=\"wins\" viewBox=\"0 0 " + width + ' ' + Number(Height) + "\" width=\"" + width +
                    "\" height=\"" + Number(Height) + "\" role=\"img\">";
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t person = order[k];
    // A person without wins still gets a bar one unit high, which can be seen and hovered over.
    const double h = std::max(1.0, Height * wins[person] / most);
    // Bars wider than 4 give up one unit as a gap; narrower ones touch. SVG's y grows downwards,
    // so a bar starts at the height less its own.
    svg += "<rect x=\"" + Number(bar * k) + "\" y=\"" + Number(Height - h) + "\" width=\"" +
           Number(std::max(1.0, bar - (bar > 4 ? 1 : 0))) + "\" height=\"" + Number(h) + "\"><title>" +
           std::to_string(k + 1) + ". " + Escaped(names[person]) + ": " + std::to_string(wins[person]) +
           "</title></rect>";
  }
  svg += "</svg>";
  return svg;
}

std::string OrderSlope(const std::vector<std::size_t>& order, const std::vector<double>& expertRanks) {
  const std::size_t n = order.size();
  const double row = std::clamp(400.0 / std::max<std::size_t>(n, 1), 2.0, 14.0);
  constexpr double Left = 40, Right = 200, Width = 240;
  const double height = row * n + 4;
  std::string svg = "<svg class=\"slope\" viewBox=\"0 0 " + Number(Width) + ' ' + Number(height) + "\" width=\"" +
                    Number(Width) + "\" height=\"" + Number(height) + "\" role=\"img\">";
  const bool numbered = row >= 10;
  // The lines as two paths, the near and the far, a move and a line each.
  std::string near, far;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t person = order[k];
    // Ranks count from 1 and k from 0, hence the opposite halves: the first place and rank 1 get
    // the same y, and an unchanged place draws a level line.
    const double y1 = 2 + row * (k + 0.5), y2 = 2 + row * (expertRanks[person] - 0.5);
    // Far means a shift of more than a quarter of the persons, and of more than 2 in short lists.
    // Among 20 the limit is 5, so place 3 with rank 9 is far and with rank 8 is not.
    const bool isFar = std::abs(expertRanks[person] - double(k + 1)) > std::max(2.0, n / 4.0);
    if (numbered) {
      svg += "<text x=\"" + Number(Left - 4) + "\" y=\"" + Number(y1) + "\" class=\"l\">" + std::to_string(k + 1) +
             "</text><text x=\"" + Number(Right + 4) + "\" y=\"" + Number(y2) + "\">" + Number(expertRanks[person]) +
             "</text>";
    }
    std::string& path = isFar ? far : near;
    path += 'M';
    path += Number(Left) + ' ' + Number(y1);
    path += 'L';
    path += Number(Right) + ' ' + Number(y2);
  }
  if (!near.empty()) svg += "<path d=\"" + near + "\"/>";
  // Written after the near lines, so the far ones are painted over them.
  if (!far.empty()) svg += "<path d=\"" + far + "\" class=\"far\"/>";
  svg += "</svg>";
  return svg;
}

}  // namespace zorq::results::svg
