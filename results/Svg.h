#pragma once
// The report's pictures as inline SVG, written as text by the program itself (no SVG library,
// so that every build makes them). Plain C++; texts UTF-8, escaped here.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorq::results::svg {

// `text` safe inside HTML or SVG text and attribute values: & < > " ' as references.
std::string Escaped(std::string_view text);

// One person's scale with its standard error on an axis from -range to +range: a bar from 0 and
// an error bar, as the scale chart draws them.
std::string ScaleBar(double value, double error, double range);

// The share of experts who preferred the row's person to the column's, a cell each, rows and
// columns in `order` (positions of the roster): a diverging colour scale, blue where the row's
// person was rarely preferred, white at one half, orange where mostly; the diagonal blank. Each
// cell gives the two places and the share on hover, each row and column head names its person.
std::string PreferenceMap(const std::vector<std::vector<int>>& preferences, int experts,
                          const std::vector<std::size_t>& order, const std::vector<std::string>& names);

// The colour classes PreferenceMap uses, as CSS rules; the same classes colour a legend's spans.
std::string PreferenceMapStyle();

// An expert's wins as small bars, persons in `order`, each bar naming its person and wins on hover.
std::string WinsBars(const std::vector<int>& wins, const std::vector<std::size_t>& order,
                     const std::vector<std::string>& names);

// The expert's order beside the joint one: a line from each person's joint place (left) to the
// place the expert's wins give (right, mean ranks for ties); lines that move far drawn darker,
// the places written where rows are tall enough.
std::string OrderSlope(const std::vector<std::size_t>& order, const std::vector<double>& expertRanks);

}  // namespace zorq::results::svg
