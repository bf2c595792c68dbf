/*
 * Builds one self-contained HTML page from the results of an assessment: styles, script and SVG
 * pictures are all written into a single string. Experts are handed over one at a time through
 * Take, which keeps a UTF-8 copy of what the page shows of each; nothing is drawn until Page is
 * called with the finished Summary, because the rankings and the pictures depend on the joint
 * order. Page then appends its sections in reading order and changes nothing in the object. Text
 * taken from result files is escaped where it joins the markup, while the program's own wording
 * mostly goes in as it stands.
 */
#include "HtmlReport.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Output.h"
#include "ResultsTexts.h"
#include "Svg.h"

namespace zorq::results {

namespace {

using svg::Escaped;
namespace page = texts::page;

// Styles for screen and print: A4, dark on white, folded parts open and nothing interactive.
constexpr std::string_view Style = R"(
:root{color-scheme:light}
body{font:15px/1.45 "DejaVu Sans","Segoe UI",Arial,sans-serif;color:#1a1a1a;background:#fff;margin:0 auto;max-width:1100px;padding:16px 24px}
h1{font-size:26px;margin:8px 0 12px}h2{font-size:20px;margin:28px 0 10px;border-bottom:2px solid #ccc;padding-bottom:4px}
h3{font-size:16px;margin:6px 0}
table{border-collapse:collapse}th,td{padding:3px 8px;text-align:left;vertical-align:middle}
th{background:#eef1f5;font-weight:600}tr:nth-child(even) td{background:#f8f9fb}
td.n{text-align:right;font-variant-numeric:tabular-nums}.ranking td{white-space:nowrap}td.mark{text-align:center;font-weight:600}
.note{font-size:13px;color:#444}
th[data-sort]{cursor:pointer;text-decoration:underline dotted}
.facts td:first-child{color:#555}
.bar .axis{stroke:#888;stroke-width:1}.bar .pos{fill:#d9822b}.bar .neg{fill:#3b78b5}
.bar .err{stroke:#222;stroke-width:1.4;fill:none}
.pm .heads rect{fill:#ddd}.pm .heads rect:hover{fill:#999}.pm .rh,.pm .ch{font-size:11px;text-anchor:end;dominant-baseline:middle}.pm .ch{text-anchor:start}
.pm .diag{fill:#d8d8d8}
.legend span{display:inline-block;width:26px;height:14px;vertical-align:middle}
.wins rect{fill:#5a7fa8}
.slope path{stroke:#9bb0c8;stroke-width:1;fill:none}.slope path.far{stroke:#b35806;stroke-width:1.6}
.slope text{font-size:10px;dominant-baseline:middle}.slope text.l{text-anchor:end}
.expert{border:1px solid #ddd;border-radius:4px;padding:6px 10px;margin:8px 0}
.expert summary{cursor:pointer}
.pictures{display:flex;flex-wrap:wrap;gap:24px;align-items:flex-start;margin-top:6px}
.pictures figure{margin:0}.pictures figcaption{font-size:12px;color:#555;max-width:260px}
.random{color:#a33}
dt{font-weight:600}dd{margin:0 0 8px 16px}
footer{margin-top:32px;color:#555;font-size:12px;border-top:1px solid #ccc;padding-top:6px}
@page{size:A4;margin:14mm}
@media print{
 body{max-width:none;padding:0;font-size:11pt}
 section.long{break-before:page}
 th[data-sort]{text-decoration:none}.hint,script{display:none}
 details>summary{list-style:none}details>summary::-webkit-details-marker{display:none}
 details::details-content{content-visibility:visible;display:block}
 .expert{break-inside:avoid}
 svg{max-width:100%;height:auto}
}
)";

// Sorting by a column where the script runs; folded parts opened for print. The page reads fully
// without it.
constexpr std::string_view Script = R"(
document.querySelectorAll('th[data-sort]').forEach(function(h){h.addEventListener('click',function(){
var b=h.closest('table').tBodies[0],k=h.dataset.sort,d=h.dataset.dir=h.dataset.dir==='1'?'-1':'1',r=Array.from(b.rows);
r.sort(function(x,y){var p=x.dataset[k],q=y.dataset[k];return (k==='name'?p.localeCompare(q,'ru'):p-q)*d;});
r.forEach(function(t){b.appendChild(t);});});});
addEventListener('beforeprint',function(){document.querySelectorAll('details').forEach(function(e){e.open=true;});});
)";

// Gives the period the assessments cover, as one date or as "first - last", in the wording of the
// files themselves: parsed dates only decide which two experts supply the text. Empty when there
// are no experts.
std::string DateSpanOf(const std::vector<HtmlReport::Kept>& experts) {
  if (experts.empty()) return {};
  // Dates in a format not known here are shown as the first and last file give them.
  const HtmlReport::Kept *first = &experts.front(), *last = &experts.back();
  std::vector<std::pair<long, const HtmlReport::Kept*>> dated;
  for (const HtmlReport::Kept& expert : experts) {
    // One unreadable date ends the collecting, so the sizes compared below differ and the file
    // order is kept: a span over only some of the dates could leave out the true first or last
    // day.
    if (!expert.DateRead) break;
    const analysis::CalendarDate& d = *expert.DateRead;
    // The date becomes one number that sorts by calendar: year 2020, month 3, day 15 gives
    // 20200315. The stored pointers stay valid because the experts are not changed here.
    dated.emplace_back(long(d.Year) * 10000 + d.Month * 100 + d.Day, &expert);
  }
  if (dated.size() == experts.size()) {
    // Only the numbers are compared, so among experts of the same day any may be picked; their
    // texts can still differ if the files write that day differently.
    const auto [earliest, latest] = std::minmax_element(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
      return a.first < b.first;
    });
    first = earliest->second, last = latest->second;
  }
  return first->Date == last->Date ? first->Date : first->Date + " - " + last->Date;
}

// The plain words for the panel's agreement: whether it is beyond chance, then how strong u is.
std::string_view AgreementWords(const analysis::JointStatistics& s) {
  // Chance is ruled out first: with a p-value at or above the threshold even an agreement of 0.6
  // is reported as none. Below it, 0.5 and 0.25 belong to the stronger class, so 0.25 reads as
  // moderate and 0.24 as weak; negative values also end up as weak.
  if (s.PValue >= analysis::RandomThreshold) return page::AgreementNone;
  if (s.Agreement >= 0.5) return page::AgreementStrong;
  if (s.Agreement >= 0.25) return page::AgreementModerate;
  return page::AgreementWeak;
}

// Appends one two-column row to a facts table. Label and value go in as markup, so a caller must
// escape text from a file first, and must not pass text that is escaped already through Escaped
// again.
void Row(std::string& html, std::string_view label, const std::string& value) {
  html += "<tr><td>" + std::string(label) + "</td><td>" + value + "</td></tr>";
}

// Lists the experts' codes separated by commas. Each code is escaped here, so the result is ready
// for Row as it is.
std::string Codes(const std::vector<const HtmlReport::Kept*>& experts) {
  std::string codes;
  for (const HtmlReport::Kept* expert : experts) {
    if (!codes.empty()) codes += ", ";
    codes += Escaped(expert->Code);
  }
  return codes;
}

}  // namespace

HtmlReport::HtmlReport(const CodePage& codePage) : codePage_(codePage) {}

// Nothing is prepared for a single expert: the pictures need the joint order, which is known only
// after every file is read. The empty list returned here matches the unnamed last parameter of
// Take, which ignores it.
std::vector<std::string> HtmlReport::Make(const ExpertResult&) const { return {}; }

// Keeps what Page will need of one expert, in the order of the calls, which is also the order of
// the expert sections. A null expert adds nothing.
void HtmlReport::Take(std::size_t, const ExpertResult* expert, std::vector<std::string>&) {
  if (expert == nullptr) return;
  const analysis::ReportFields& f = expert->Fields;
  auto utf8 = [&](std::string_view text) { return codePage_.Cp1251ToUtf8(text); };
  // The values are matched to the members of Kept by position, and many neighbours are strings, so
  // a swapped pair would still compile and show under the wrong label. The names are the one text
  // left in code page 1251: Page compares them with the joint roster, which is in that encoding
  // too, and converts them afterwards.
  experts_.push_back({Utf8OfPath(expert->File), utf8(f.ExpertCode), utf8(f.ExpertName), utf8(f.Date),
                      utf8(f.Start.Time), utf8(f.Finish.Time), utf8(f.Elapsed.Time), expert->Moments.Date,
                      expert->SecondsPerPair,
                      expert->Statistics, expert->Sides, std::string(expert->DroppedBy), f.Names});
}

// Element p of the result is the roster index of the person in place p, counted from 0, so it
// serves as an index into the names and the per-person statistics.
std::vector<std::size_t> JointOrder(const analysis::JointStatistics& statistics) {
  return std::vector<std::size_t>(statistics.Order.begin(), statistics.Order.end());
}

// The stamp runs from year to second, so names sort by time, and it has no colon, which Windows
// forbids in file names. With a four-digit year it takes 15 characters and the terminating null,
// well within the buffer.
std::string DefaultReportName(const std::tm& when) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  return std::string("ZORQ-отчёт-") + stamp + ".html";
}

// Returns the whole page as UTF-8. Without a joint result the ranking section only says so, the
// agreement and pairs sections are omitted, and each expert is shown over their own roster.
std::string HtmlReport::Page(const Summary& summary, const ReportFacts& facts) const {
  const JointResult* joint = summary.Joint ? &*summary.Joint : nullptr;
  std::vector<std::string> names;  // the joint roster in UTF-8
  std::vector<std::size_t> order;
  if (joint != nullptr) {
    names = texts::Utf8Lines(joint->Names, codePage_, false);
    order = JointOrder(joint->Statistics);
  }
  // Who took part in the joint analysis, and who was left out of it and why.
  std::vector<const Kept*> otherRoster, random, dropped;
  // Each expert lands in at most one list, the first that fits: one with another roster who was
  // also dropped is named only under the other roster. Without a joint result there is no roster
  // to differ from, so the first list stays empty.
  for (const Kept& expert : experts_) {
    if (joint != nullptr && *expert.Names != joint->Names) {
      otherRoster.push_back(&expert);
    } else if (expert.DroppedBy == DropRandomOption) {
      random.push_back(&expert);
    } else if (!expert.DroppedBy.empty()) {
      dropped.push_back(&expert);
    }
  }

  std::string html;
  html.reserve(1 << 16);
  // The policy lets the browser use inline styles, inline script and data: images, and nothing
  // else. A style sheet, font or script referred to by URL would be blocked, so additions must be
  // embedded as well.
  html += "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
          "script-src 'unsafe-inline'; img-src data:\">"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  html += std::string(page::Title) + "</title><style>" + std::string(Style) + svg::PreferenceMapStyle() +
          "</style></head><body>\n";

  // 1. What was read.
  html += "<header><h1>" + std::string(page::Title) + "</h1><table class=\"facts\">";
  if (!experts_.empty()) {
    // Without a joint result the count is that of the first expert kept; other experts may have
    // rosters of another size.
    Row(html, page::Persons, std::to_string(joint != nullptr ? joint->Names.size() : experts_.front().Names->size()));
    Row(html, page::DateSpan, Escaped(DateSpanOf(experts_)));
  }
  Row(html, page::FilesRead, std::to_string(summary.Read) + std::string(page::Of) + std::to_string(facts.Files));
  Row(html, page::ExpertsCounted, std::to_string(joint != nullptr ? joint->Statistics.Experts : 0));
  // The groups are joined by "; " only when something precedes them. Codes has already escaped the
  // file text, so the finished string goes to Row unchanged.
  std::string leftOut;
  if (!otherRoster.empty()) leftOut += std::string(page::LeftOutOtherRoster) + Codes(otherRoster);
  if (!random.empty()) leftOut += (leftOut.empty() ? "" : "; ") + std::string(page::LeftOutRandom) + Codes(random);
  if (!dropped.empty()) leftOut += (leftOut.empty() ? "" : "; ") + std::string(page::LeftOutDropped) + Codes(dropped);
  Row(html, page::LeftOut, leftOut.empty() ? std::string(page::NoneLeftOut) : leftOut);
  html += "</table>";
  if (summary.OneSided > 0) {
    html += "<p>" + Escaped(std::string(texts::OneSidedExperts) + std::to_string(summary.OneSided) +
                            std::string(texts::OneSidedExpertsEnd)) + "</p>";
  }
  // The caller puts notes on files left out of the joint analysis in this list along with the
  // errors, so it can be non-empty although every file was read.
  if (facts.Problems.empty()) {
    html += "<p>" + std::string(page::NoProblems) + "</p>";
  } else {
    html += "<details class=\"problems\"><summary>" + std::string(page::Problems) +
            std::to_string(facts.Problems.size()) + "</summary><ul>";
    for (const std::string& problem : facts.Problems) html += "<li>" + Escaped(problem) + "</li>";
    html += "</ul></details>";
  }
  html += "</header>\n";

  // 2. The joint ranking.
  const bool long_ = names.size() > 20;
  // A roster of 21 or more names starts the section on a new sheet in print, through the "long"
  // class; one of 20 follows on directly.
  html += std::string("<section id=\"ranking\"") + (long_ ? " class=\"long\"" : "") + "><h2>" +
          std::string(page::Ranking) + "</h2>";
  if (joint == nullptr) {
    html += "<p>" + std::string(page::NoJoint) + "</p></section>\n";
  } else {
    const analysis::JointStatistics& s = joint->Statistics;
    // The farthest reach of any value with its error, so that all bars share one scale and can be
    // compared by eye: a value of -1.20 with an error of 0.30 needs 1.50.
    double range = 0;
    for (std::size_t k = 0; k < names.size(); ++k) range = std::max(range, std::abs(s.Scale[k]) + s.ScaleError[k]);
    // The script flips data-dir on each click. The scale column starts at 1, so its first click
    // sorts with -1 and brings the lowest scale to the top; the name column has no direction yet
    // and starts ascending.
    html += "<p class=\"hint\">" + std::string(page::SortHint) + "</p><table class=\"ranking\"><thead><tr><th>" +
            std::string(page::Place) + "</th><th data-sort=\"name\">" + std::string(texts::Name) +
            "</th><th data-sort=\"scale\" data-dir=\"1\">" + std::string(texts::Scale) + "</th><th>" +
            std::string(page::ScaleWithError) + "</th><th>" + std::string(page::WinsOfAll) + "</th><th>" +
            std::string(texts::NextDownSure) + "</th><th>" + std::string(texts::ScaleCorrected) +
            "</th></tr></thead><tbody>";
    // The statistics and names are indexed by person, not by place, so every lookup in the row
    // goes through k.
    for (std::size_t place = 0; place < order.size(); ++place) {
      const std::size_t k = order[place];
      const std::string name = Escaped(names[k]);
      // The sort key is the negated scale, so that ascending order puts the highest value first:
      // 1.5 is stored as -1.500000. A negative NextDown leaves the sure mark blank whatever
      // NextDownSure holds.
      html += "<tr data-name=\"" + name + "\" data-scale=\"" + std::to_string(-s.Scale[k]) + "\"><td class=\"n\">" +
              std::to_string(place + 1) + "</td><td>" + name + "</td><td class=\"n\">" + Fixed(s.Scale[k], 2) +
              " ± " + Fixed(s.ScaleError[k], 2) + "</td><td>" + svg::ScaleBar(s.Scale[k], s.ScaleError[k], range) +
              "</td><td class=\"n\">" + std::to_string(s.Wins[k]) + "</td><td class=\"mark\">" +
              (s.NextDown[k] >= 0 && s.NextDownSure[k] ? std::string(texts::Yes) : std::string()) +
              "</td><td class=\"mark\">" + (s.ScaleCorrected[k] ? std::string(texts::Yes) : std::string()) +
              "</td></tr>\n";
    }
    html += "</tbody></table><p class=\"note\">" + Escaped(texts::ScaleReading) + "</p></section>\n";

    // 3. The panel's agreement.
    html += "<section id=\"agreement\"><h2>" + std::string(page::Agreement) + "</h2><table class=\"facts\">";
    Row(html, texts::Agreement, Fixed(s.Agreement, 3));
    Row(html, "p", Probability(s.PValue));
    std::string test(AgreementTestText(s.Test));
    // The statistic and its degrees of freedom are added only for the chi-square test, and only
    // when both are present; otherwise the test's name stands alone.
    if (s.Test == analysis::AgreementTest::ChiSquareContinuity && s.ChiSquare && s.DegreesOfFreedom) {
      test += "; " + std::string(texts::ChiSquare) + " " + Fixed(*s.ChiSquare, 2) + ", " +
              std::string(texts::DegreesOfFreedom) + " " + Fixed(*s.DegreesOfFreedom, 2);
    }
    Row(html, page::Test, Escaped(test));
    html += "</table><p><strong>" + std::string(AgreementWords(s)) + "</strong></p><p>" + Escaped(JointSentence(s)) +
            "</p></section>\n";

    // 4. The pairs.
    html += std::string("<section id=\"pairs\"") + (long_ ? " class=\"long\"" : "") + "><h2>" +
            std::string(page::Pairs) + "</h2><p>" + std::string(page::PairsLead) + "</p><p class=\"legend\">" +
            std::string(page::PairsLegendLow) + ' ';
    // Eleven swatches, s0 to s10. Style has no rule for these classes, so their colours have to
    // come from svg::PreferenceMapStyle; the two must keep the same number of steps.
    for (int k = 0; k <= 10; ++k) html += "<span class=\"s" + std::to_string(k) + "\"></span>";
    html += ' ' + std::string(page::PairsLegendHigh) + "</p>" +
            svg::PreferenceMap(s.Preferences, s.Experts, order, names) + "</section>\n";
  }

  // 5. Each expert.
  const bool fold = experts_.size() > 10;
  // From the eleventh expert on, all the expert parts are folded, to keep the page short on
  // screen; the script opens them before printing.
  html += "<section id=\"experts\" class=\"long\"><h2>" + std::string(page::Experts) + "</h2>";
  for (const Kept& expert : experts_) {
    const analysis::ExpertStatistics& s = expert.Statistics;
    // This tests the roster alone. An expert dropped from the joint analysis who judged the same
    // people is still drawn in the joint order, which lets their choices be compared with the
    // panel's.
    const bool inJoint = joint != nullptr && *expert.Names == joint->Names;
    std::vector<std::string> ownNames;
    std::vector<std::size_t> ownOrder;
    // With another roster, or no joint result, the joint indices would point at the wrong people,
    // so the expert gets their own names in the order of their file.
    if (!inJoint) {
      ownNames = texts::Utf8Lines(*expert.Names, codePage_, false);
      ownOrder.resize(ownNames.size());
      std::iota(ownOrder.begin(), ownOrder.end(), 0);
    }
    // The marks are collected as plain text and escaped once, as a whole, in the heading.
    std::string marks;
    if (s.Random) marks += std::string(texts::RandomMark);
    if (s.Undecidable) {
      marks += UndecidableText(s);
    }
    if (expert.Sides.Bias != analysis::Side::None) {
      marks += std::string(marks.empty() ? "" : "; ") + std::string(SideText(expert.Sides.Bias));
    }
    if (!expert.DroppedBy.empty()) {
      marks += std::string(marks.empty() ? "" : "; ") + std::string(texts::DroppedByColumn) + " " + expert.DroppedBy;
    }
    const std::string heading = Escaped(expert.Code) + ", " + Escaped(expert.Name) +
                                (marks.empty() ? "" : " <span class=\"random\">(" + Escaped(marks) + ")</span>");
    // The element opened here must match the one closed at the end of the loop, which tests the
    // same flag. The heading is inline so that it stays beside the fold marker.
    html += fold ? "<details class=\"expert\"><summary><h3 style=\"display:inline\">" + heading + "</h3></summary>"
                 : "<div class=\"expert\"><h3>" + heading + "</h3>";
    html += "<table class=\"facts\">";
    Row(html, texts::File, Escaped(expert.File));
    Row(html, texts::Date, Escaped(expert.Date));
    Row(html, page::ExpertTimes,
        Escaped(expert.Start) + " - " + Escaped(expert.Finish) + " (" + Escaped(expert.Elapsed) + ")");
    Row(html, texts::SecondsPerPair,
        expert.SecondsPerPair ? Fixed(*expert.SecondsPerPair, 1) : std::string(texts::Unknown));
    Row(html, texts::CircularTriads, NumberText(s.CircularTriads) + " / " + NumberText(s.MaxCircularTriads));
    Row(html, texts::Consistency, Fixed(s.Consistency, 3));
    Row(html, texts::PValue,
        Probability(s.PValue) + " (" + std::string(s.PValueExact ? texts::Exact : texts::ChiSquareApproximation) + ")");
    const analysis::SideStatistics& sides = expert.Sides;
    Row(html, Label(texts::LeftShare),
        Fixed(sides.LeftShare, 3) + " (" + std::to_string(sides.Left) + std::string(texts::Of) +
            std::to_string(sides.Pairs) + ")" + Escaped(std::string(texts::SidesPValue) + ProbabilityIs(sides.PValue)));
    html += "</table><p>" + Escaped(ExpertSentence(s)) + "</p>";
    // The remark needs a joint roster to differ from, so it is left out when there is none.
    if (!inJoint && joint != nullptr) html += "<p>" + std::string(page::OtherRoster) + "</p>";
    // References avoid copying the joint names for each expert. Names and order must be chosen
    // together, since the order holds indices into exactly that roster, as the expert's wins do.
    const std::vector<std::string>& shown = inJoint ? names : ownNames;
    const std::vector<std::size_t>& shownOrder = inJoint ? order : ownOrder;
    html += "<div class=\"pictures\"><figure>" + svg::WinsBars(s.Wins, shownOrder, shown) + "<figcaption>" +
            std::string(page::ExpertWins) + "</figcaption></figure>";
    // The slope links the joint order with the expert's ranks person by person, which has a
    // meaning only when both cover the same roster.
    if (inJoint) {
      html += "<figure>" + svg::OrderSlope(order, s.Ranks) + "<figcaption>" + std::string(page::ExpertOrder) +
              ": " + std::string(page::ExpertOrderLegend) + "</figcaption></figure>";
    }
    html += "</div>";
    html += fold ? "</details>\n" : "</div>\n";
  }
  html += "</section>\n";

  // 6. How to read it, and where it comes from.
  html += "<section id=\"reading\"><h2>" + std::string(page::HowToRead) + "</h2><dl>";
  // Terms and meanings are inserted without escaping, so a "<" or "&" in those texts would be read
  // as markup.
  for (const auto& [term, meaning] : page::HowToReadItems()) {
    html += "<dt>" + std::string(term) + "</dt><dd>" + std::string(meaning) + "</dd>";
  }
  // The script stands last because it looks up the sortable headers as soon as it runs; placed
  // before the tables it would find none.
  html += "</dl></section>\n<footer>" + std::string(page::MadeBy) + Escaped(facts.Version) + std::string(page::MadeAt) +
          Escaped(facts.MadeAt) + "</footer>\n<script>" + std::string(Script) + "</script>\n</body></html>\n";
  return html;
}

}  // namespace zorq::results
