// The bar charts, drawn on the offscreen platform into a temporary folder.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Chart.h"

namespace zorq::results {
namespace {

// The values 3, 7, 5, 0 are out of order, so a chart that kept the input order would be caught.
// One name contains &, < and >, which have to be escaped in SVG, and the 0 checks that an empty
// bar keeps its label.
const std::vector<ChartBar> Persons() {
  return {{"Иванов И. И.", 3, {}},
          {"Щукина-Ёлкина Ж. Э.", 7, {}},
          {"Петров & сыновья <П. П.>", 5, {}},
          {"Юсупов Ю. Ю.", 0, {}}};
}

class Chart : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name) const {
    return std::filesystem::path(folder_.path().toStdString()) / name;
  }
  // A file that cannot be opened gives an empty array, which then fails in the caller as bad XML
  // or an unloadable PNG.
  static QByteArray Read(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

 private:
  // GoogleTest builds a new fixture for each test, so each gets its own folder, removed with its
  // contents when the fixture is destroyed.
  QTemporaryDir folder_;
};

// The text of every <text> element of an SVG, in document order; fails the test on bad XML.
std::vector<std::string> SvgTexts(const QByteArray& svg) {
  std::vector<std::string> texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
      // Text nested in child elements is included; by default a child element would raise a reader
      // error. The call leaves the reader at the closing tag, so the loop goes on after this
      // element.
      texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString());
    }
  }
  // The loop also ends on malformed XML, because atEnd() is true after an error, so only this
  // check tells a complete read from a broken one.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return texts;
}

TEST_F(Chart, SvgHoldsTitleNamesAndValuesAsTextLargestFirst) {
  const auto file = File("wins.svg");
  // An empty string means success; otherwise the returned message appears in the failure output.
  ASSERT_EQ(WriteBarChart(file, "Победы: эксперт 007", "Число побед", Persons()), "");
  const std::vector<std::string> texts = SvgTexts(Read(file));

  // The texts also hold the title, the axis caption and numbers. Keeping just those equal to a
  // person's name, in document order, leaves the order of the rows: 7, 5, 3, 0.
  std::vector<std::string> names;
  for (const std::string& t : texts) {
    for (const ChartBar& bar : Persons()) {
      if (t == bar.Name) names.push_back(t);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Щукина-Ёлкина Ж. Э.", "Петров & сыновья <П. П.>",
                                             "Иванов И. И.", "Юсупов Ю. Ю."}));
  for (const std::string wanted : {"Победы: эксперт 007", "Число побед", "7", "0"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  }
  // No value is below 0, so neither is the axis.
  for (const std::string& t : texts) EXPECT_NE(t.front(), '-') << t;
}

TEST_F(Chart, SvgShowsErrorsAndNegativeValues) {
  const auto file = File("scale.svg");
  const std::vector<ChartBar> bars = {{"Иванов", 0.5, 0.25}, {"Петров", -0.5, 0.3}, {"Сидоров", 0, 0.2}};
  ASSERT_EQ(WriteBarChart(file, "Шкала", "Сила (логарифм)", bars), "");
  const std::vector<std::string> texts = SvgTexts(Read(file));
  // Values and errors both carry two decimals, so 0.3 is expected as 0.30 and a plain 0 as 0.00.
  for (const std::string wanted : {"0.50 ± 0.25", "-0.50 ± 0.30", "0.00 ± 0.20"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  }
}

TEST_F(Chart, LongNamesAreShortenedSoTheBarsKeepTheirRoom) {
  const std::string longName = "Константинопольская-Преображенская Александра Владиславовна из отдела "
                               "материально-технического снабжения и сбыта";
  const auto file = File("long.svg");
  ASSERT_EQ(WriteBarChart(file, "Победы", "Число побед", {{longName, 2, {}}, {"Ли", 1, {}}}), "");
  const std::vector<std::string> texts = SvgTexts(Read(file));
  // rfind with position 0 tests for a prefix, so the test does not depend on where the name is
  // cut.
  const auto shortened = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
    return t.rfind("Константинопольская", 0) == 0;
  });
  ASSERT_NE(shortened, texts.end());
  EXPECT_LT(shortened->size(), longName.size());
  // The ellipsis takes three bytes in UTF-8, hence the last three bytes; sizes here count bytes,
  // not letters.
  EXPECT_EQ(shortened->substr(shortened->size() - 3), "…");
}

TEST_F(Chart, PngHasTheChartSizeForEveryRosterSize) {
  for (std::size_t count : {std::size_t{1}, std::size_t{4}, std::size_t{255}}) {
    SCOPED_TRACE(std::to_string(count) + " bars");
    std::vector<ChartBar> bars;
    for (std::size_t k = 0; k < count; ++k) {
      // Values run from 0 to 16 and repeat, so 255 bars include many ties, while the single-bar
      // chart has only the value 0 and thus no spread to scale by.
      bars.push_back({"Сотрудник № " + std::to_string(k + 1), static_cast<double>(k % 17), {}});
    }
    const auto file = File("wins-" + std::to_string(count) + ".png");
    ASSERT_EQ(WriteBarChart(file, "Победы", "Число побед", bars), "");
    QImage image;
    ASSERT_TRUE(image.loadFromData(Read(file), "PNG"));
    EXPECT_EQ(image.width(), ChartWidth);
    EXPECT_EQ(image.height(), ChartHeight(count));
  }
  // Each added bar must bring at least 18 pixels of height on average, 4590 for 255 bars.
  EXPECT_GE(ChartHeight(255) - ChartHeight(0), 255 * 18);
}

TEST_F(Chart, PngDrawsBarsInProportion) {
  // Two bars, 10 and 5: along the middle of each row the bar colour spans twice as far.
  const auto file = File("two.png");
  ASSERT_EQ(WriteBarChart(file, "Т", "В", {{"Б", 5, {}}, {"А", 10, {}}}), "");
  QImage image;
  ASSERT_TRUE(image.loadFromData(Read(file), "PNG"));
  // Bar-coloured pixels in each line of the image.
  std::vector<int> lengths;
  for (int y = 0; y < image.height(); ++y) {
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // White fails on red and black on blue; greys have equal channels, so they cannot pass both
      // conditions.
      if (c.blue() > 150 && c.red() < 100) ++length;
    }
    lengths.push_back(length);
  }
  const int first = *std::max_element(lengths.begin(), lengths.end());
  int second = 0;
  for (int length : lengths) {
    // Lines close to the maximum belong to the long bar. With a longest run of 400 the limit is
    // 300, so a half-length bar of 200 is taken and lines of the long bar are not.
    if (length < first * 3 / 4) second = std::max(second, length);
  }
  // Without this an image with no bar colour would pass the next check, as 0 is near 2 * 0.
  EXPECT_GT(first, 100);
  // Doubling also doubles a rounding error in the shorter bar, so a few pixels are allowed.
  EXPECT_NEAR(first, 2 * second, 3);
}

TEST_F(Chart, RefusesWhatItCannotDrawAndWritesNothing) {
  struct Case {
    std::string Name;
    std::filesystem::path File;
    std::vector<ChartBar> Bars;
    std::string Says;
  };
  // File() only builds a path and creates nothing, so a file found afterwards can only come from
  // the call under test.
  const std::vector<Case> cases = {
      {"other extension", File("chart.jpg"), Persons(), "должен оканчиваться на .svg или .png"},
      {"no extension", File("chart"), Persons(), "должен оканчиваться на .svg или .png"},
      {"no bars", File("empty.svg"), {}, "нет ни одного значения"},
      {"not a number", File("nan.png"), {{"Иванов", NAN, {}}}, "«Иванов» не является числом"},
      {"negative error", File("error.png"), {{"Петров", 1, -1.0}}, "«Петров» не является числом"},
      {"missing folder", File("нет такой папки/chart.svg"), Persons(), "Проверьте, что папка существует"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string message = WriteBarChart(c.File, "Победы", "Число побед", c.Bars);
    // The checks in this loop are non-fatal, so one failing case does not hide the later ones.
    EXPECT_NE(message.find(c.Says), std::string::npos) << message;
    EXPECT_NE(message.find(c.File.filename().string()), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(c.File));
  }
}

}  // namespace
}  // namespace zorq::results

int main(int argc, char** argv) {
  // Must precede the application object, which picks its platform plugin on construction;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
