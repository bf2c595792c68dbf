#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Statistics.h"

namespace zorq::analysis {
namespace {

using Choice = std::pair<int, int>;  // winner, loser

Tournament Of(int n, const std::vector<Choice>& choices) {
  Tournament t(n);
  for (const auto& [winner, loser] : choices) t.SetWinner(winner, loser);
  return t;
}

// Every pair won by the smaller position, or by the larger one.
Tournament Transitive(int n, bool reversed = false) {
  Tournament t(n);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) reversed ? t.SetWinner(j, i) : t.SetWinner(i, j);
  }
  return t;
}

// Tournament number `bits` over n persons: bit k decides the k-th pair (i < j) in the order
// (0,1), (0,2), ..., 1 meaning that the larger position wins.
Tournament Numbered(int n, std::uint64_t bits) {
  Tournament t(n);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j, ++k) (bits >> k & 1) ? t.SetWinner(j, i) : t.SetWinner(i, j);
  }
  return t;
}

TEST(Tournament, LaterChoiceForAPairReplacesTheEarlier) {
  Tournament t(3);
  t.SetWinner(0, 2);
  t.SetWinner(2, 0);
  EXPECT_TRUE(t.Beats(2, 0));
  EXPECT_FALSE(t.Beats(0, 2));
  EXPECT_FALSE(t.Beats(0, 1));
  EXPECT_FALSE(t.Beats(1, 0));
}

TEST(Tournament, RefusesPositionsOutsideTheRosterAndSelfComparison) {
  Tournament t(3);
  EXPECT_THROW(t.SetWinner(3, 0), std::out_of_range);
  EXPECT_THROW(t.SetWinner(0, -1), std::out_of_range);
  EXPECT_THROW(t.SetWinner(1, 1), std::invalid_argument);
  EXPECT_THROW(Tournament(-1), std::invalid_argument);
}

struct ExpertCase {
  std::string Name;
  Tournament Choices;
  std::vector<int> Wins;
  std::vector<double> Ranks;
  double CircularTriads;
  double MaxCircularTriads;
  double Consistency;
  double ExpectedCircularTriads;
  double PValue;  // exact where PValueExact
  bool PValueExact;
  bool Random;  // told from a random chooser as one: never over five persons or fewer
};

TEST(ExpertStatistics, HandWorkedCases) {
  const std::vector<ExpertCase> cases = {
      {"three-cycle", Of(3, {{0, 1}, {1, 2}, {2, 0}}), {1, 1, 1}, {2, 2, 2}, 1, 1, 0, 0.25,
       1, true, false},
      // 6 of the 8 tournaments over three persons are transitive.
      {"transitive three", Transitive(3), {2, 1, 0}, {1, 2, 3}, 0, 1, 1, 0.25, 0.75, true, false},
      // Only the 7! transitive tournaments of the 2^21 show no circular triad.
      {"transitive seven, reversed", Transitive(7, true), {0, 1, 2, 3, 4, 5, 6},
       {7, 6, 5, 4, 3, 2, 1}, 0, 14, 1, 35.0 / 4, 5040.0 / 2097152, true, false},
      {"wins 4 2 4 1 2 2",
       Of(6, {{0, 1}, {2, 0}, {0, 3}, {0, 4}, {0, 5}, {2, 1}, {3, 1}, {1, 4}, {1, 5}, {2, 3},
              {4, 2}, {2, 5}, {4, 3}, {5, 3}, {5, 4}}),
       {4, 2, 4, 1, 2, 2}, {1.5, 4, 1.5, 6, 4, 4}, 5, 8, 0.375, 5, 16688.0 / 32768, true, true},
      // Two persons hold no triad: every expert, random or not, shows d = 0.
      {"two persons", Of(2, {{1, 0}}), {0, 1}, {2, 1}, 0, 0, 1, 0, 1, true, false},
      {"even four, one cycle", Of(4, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}),
       {2, 2, 2, 0}, {2, 2, 2, 4}, 1, 2, 0.5, 1, 40.0 / 64, true, false},
  };
  // From the tournament, and from its wins alone.
  for (const ExpertCase& c : cases) {
    for (const bool fromWins : {false, true}) {
      SCOPED_TRACE(c.Name + (fromWins ? ", from the wins" : ", from the tournament"));
      const ExpertStatistics s = fromWins ? AnalyseExpert(c.Wins) : AnalyseExpert(c.Choices);
      EXPECT_EQ(s.Wins, c.Wins);
      EXPECT_EQ(s.Ranks, c.Ranks);
      EXPECT_DOUBLE_EQ(s.CircularTriads, c.CircularTriads);
      EXPECT_DOUBLE_EQ(s.MaxCircularTriads, c.MaxCircularTriads);
      EXPECT_DOUBLE_EQ(s.Consistency, c.Consistency);
      EXPECT_DOUBLE_EQ(s.ExpectedCircularTriads, c.ExpectedCircularTriads);
      EXPECT_DOUBLE_EQ(s.PValue, c.PValue);
      EXPECT_EQ(s.PValueExact, c.PValueExact);
      EXPECT_EQ(s.Random, c.Random);
      EXPECT_EQ(s.Undecidable, c.Wins.size() <= 5);
    }
  }
}

TEST(ExpertStatistics, UpToFivePersonsNoChoiceTellsAnExpertFromARandomChooser) {
  // The least p is that of no circular triad, n! / 2^C(n,2): 0.117 over five, 0.022 over six.
  const ExpertStatistics five = AnalyseExpert(Transitive(5));
  EXPECT_NEAR(five.SmallestPValue, 120.0 / 1024, 1e-15);
  EXPECT_TRUE(five.Undecidable);
  EXPECT_FALSE(five.Random);
  const ExpertStatistics cycleOfFive = AnalyseExpert(std::vector<int>{2, 2, 2, 2, 2});
  EXPECT_TRUE(cycleOfFive.Undecidable);
  EXPECT_FALSE(cycleOfFive.Random);
  const ExpertStatistics six = AnalyseExpert(Transitive(6));
  EXPECT_NEAR(six.SmallestPValue, 720.0 / 32768, 1e-15);
  EXPECT_FALSE(six.Undecidable);
  EXPECT_FALSE(six.Random);
  const ExpertStatistics cycleOfSix = AnalyseExpert(std::vector<int>{3, 3, 3, 2, 2, 2});
  EXPECT_FALSE(cycleOfSix.Undecidable);
  EXPECT_TRUE(cycleOfSix.Random);
}

TEST(SideStatistics, ShareOfLeftChoicesWithItsBinomialTest) {
  const struct {
    int Left, Pairs;
    double PValue;
    Side Bias;
  } cases[] = {
      {15, 15, std::ldexp(2.0, -15), Side::Left},   // every pair the left person
      {0, 15, std::ldexp(2.0, -15), Side::Right},   // every pair the right person
      {9, 10, 22.0 / 1024, Side::Left},             // nine in ten: 2 * 11 / 2^10
      {1, 10, 22.0 / 1024, Side::Right},
      {8, 10, 112.0 / 1024, Side::None},            // 2 * (1 + 10 + 45) / 2^10
      {5, 10, 1, Side::None},
      {1, 1, 1, Side::Left},                        // one pair: always all on one side
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Left) + " of " + std::to_string(c.Pairs));
    const SideStatistics s = AnalyseSides(c.Left, c.Pairs);
    EXPECT_DOUBLE_EQ(s.LeftShare, static_cast<double>(c.Left) / c.Pairs);
    EXPECT_NEAR(s.PValue, c.PValue, 1e-12);
    EXPECT_EQ(s.Bias, c.Bias);
  }
  EXPECT_THROW(AnalyseSides(3, 2), std::invalid_argument);
  EXPECT_THROW(AnalyseSides(0, 0), std::invalid_argument);
}

TEST(ExpertStatistics, RefusesWinsThatNoTournamentHas) {
  const std::vector<std::vector<int>> refused = {
      {2, 2, 0},     // 4 wins where three persons play 3 pairs
      {1, 1, 1, 1},  // 4 where four play 6
      {0, 0, 3},     // the sum is right, but the two weakest together must win their own pair
      {-1, 2, 2},    // a negative count
      {4, 2, 0, 0},  // more wins than opponents
  };
  for (const auto& wins : refused) {
    EXPECT_THROW(AnalyseExpert(wins), std::invalid_argument) << ::testing::PrintToString(wins);
  }
  EXPECT_EQ(AnalyseExpert(std::vector<int>{1, 1, 1}).CircularTriads, 1);
}

TEST(ExpertStatistics, CircularTriadsMatchTheClassicalFormula) {
  // d = n(n-1)(2n-1)/12 - 1/2 sum wins^2 over a spread of tournaments of sizes 3 to 9.
  std::mt19937_64 bits(20261222);
  for (int n = 3; n <= 9; ++n) {
    for (int round = 0; round < 20; ++round) {
      const ExpertStatistics s = AnalyseExpert(Numbered(n, bits()));
      double squares = 0;
      for (int w : s.Wins) squares += static_cast<double>(w) * w;
      EXPECT_DOUBLE_EQ(s.CircularTriads, n * (n - 1) * (2 * n - 1) / 12.0 - squares / 2)
          << "n = " << n;
    }
  }
}

TEST(ExpertStatistics, RefusesAnUndecidedPair) {
  EXPECT_THROW(AnalyseExpert(Of(3, {{0, 1}, {1, 2}})), std::invalid_argument);
}

TEST(ExpertStatistics, LargeRosterUsesTheChiSquareApproximation) {
  const ExpertStatistics consistent = AnalyseExpert(Transitive(12));
  EXPECT_FALSE(consistent.PValueExact);
  EXPECT_LT(consistent.PValue, 1e-6);
  EXPECT_FALSE(consistent.Random);
  EXPECT_DOUBLE_EQ(consistent.MaxCircularTriads, (12.0 * 12 * 12 - 4 * 12) / 24);

  // A regular tournament (every person beats the next (n-1)/2 round the circle) holds d_max.
  Tournament regular(11);
  for (int i = 0; i < 11; ++i) {
    for (int k = 1; k <= 5; ++k) regular.SetWinner(i, (i + k) % 11);
  }
  const ExpertStatistics s = AnalyseExpert(regular);
  EXPECT_DOUBLE_EQ(s.CircularTriads, (11.0 * 11 * 11 - 11) / 24);
  EXPECT_DOUBLE_EQ(s.Consistency, 0);
  EXPECT_GT(s.PValue, 0.99);
  EXPECT_TRUE(s.Random);
}

TEST(CircularTriadDistribution, EnumerationHasTheKnownShape) {
  for (int n = 2; n <= ExactCircularTriadLimit; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::vector<std::uint64_t>& counts = CircularTriadCounts(n);
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(MaxCircularTriadsFor(n)) + 1);
    const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    EXPECT_EQ(total, std::uint64_t{1} << (n * (n - 1) / 2));
    std::uint64_t factorial = 1;
    for (int k = 2; k <= n; ++k) factorial *= k;
    EXPECT_EQ(counts.front(), factorial);  // the transitive ones: one per order
    EXPECT_GT(counts.back(), 0u);          // d_max is reached
    // The mean is E(d) = C(n,3)/4: each triple is circular with probability 1/4.
    double sum = 0;
    for (std::size_t d = 0; d < counts.size(); ++d) sum += static_cast<double>(d * counts[d]);
    EXPECT_DOUBLE_EQ(sum / static_cast<double>(total), n * (n - 1) * (n - 2) / 24.0);
  }
  const std::vector<std::uint64_t>& six = CircularTriadCounts(6);
  EXPECT_EQ(std::accumulate(six.begin(), six.begin() + 6, std::uint64_t{0}), 16688u);
  EXPECT_THROW(CircularTriadCounts(ExactCircularTriadLimit + 1), std::invalid_argument);
}

TEST(CircularTriadDistribution, ChiSquareApproximationFollowsSimulationAtNine) {
  // 200,000 random experts over nine persons; P(d <= x) from the approximation against the
  // share of simulated experts with d <= x. Reading the chi-square's lower tail instead would
  // miss by up to 0.9.
  constexpr int n = 9;
  constexpr int samples = 200000;
  std::mt19937_64 bits(8);
  std::vector<int> counts(static_cast<std::size_t>(MaxCircularTriadsFor(n)) + 1, 0);
  for (int s = 0; s < samples; ++s) {
    ++counts[static_cast<std::size_t>(AnalyseExpert(Numbered(n, bits())).CircularTriads)];
  }
  double atMost = 0;
  double worst = 0;
  for (std::size_t d = 0; d < counts.size(); ++d) {
    atMost += counts[d];
    const double simulated = atMost / samples;
    const double approximated = RandomCircularTriadProbability(n, static_cast<double>(d));
    worst = std::max(worst, std::abs(simulated - approximated));
    // Where it decides (around 0.05) it must be close.
    if (simulated > 0.01 && simulated < 0.2) {
      EXPECT_NEAR(approximated, simulated, 0.01) << "d = " << d;
    }
  }
  EXPECT_LT(worst, 0.02);
}

TEST(CircularTriadDistribution, ChiSquareApproximationFollowsTheExactFiguresAtEight) {
  // Tournaments over eight persons with at most d circular triads, counted once by walking all
  // 2^28 of them (the enumeration above, run for n = 8; too slow to repeat here).
  const std::vector<std::pair<int, std::uint64_t>> atMost = {
      {4, 1706880}, {5, 3011456}, {6, 6054272}, {7, 9924992}, {8, 16851072}, {9, 25183872}};
  for (const auto& [d, count] : atMost) {
    const double exact = static_cast<double>(count) / static_cast<double>(std::uint64_t{1} << 28);
    EXPECT_NEAR(RandomCircularTriadProbability(8, d), exact, 0.005) << "d = " << d;
  }
}

TEST(ChiSquare, UpperTailMatchesPublishedCriticalValues) {
  struct Row {
    double X, Df, Tail;
  };
  // Critical values from the standard chi-square table (three decimals).
  const std::vector<Row> rows = {{3.841, 1, 0.05},  {6.635, 1, 0.01},  {18.307, 10, 0.05},
                                 {23.209, 10, 0.01}, {43.773, 30, 0.05}, {2.706, 1, 0.10},
                                 {124.342, 100, 0.05}};
  for (const Row& r : rows) {
    EXPECT_NEAR(ChiSquareUpperTail(r.X, r.Df), r.Tail, r.Tail * 2e-3) << r.X << " " << r.Df;
  }
  EXPECT_EQ(ChiSquareUpperTail(0, 5), 1);
  EXPECT_EQ(ChiSquareUpperTail(-3, 5), 1);
  EXPECT_EQ(ChiSquareUpperTail(INFINITY, 5), 0);
  EXPECT_THROW(ChiSquareUpperTail(1, 0), std::domain_error);
  EXPECT_THROW(ChiSquareUpperTail(NAN, 3), std::domain_error);
}

TEST(Ranks, EqualWinsShareTheMeanRank) {
  const std::vector<std::pair<std::vector<int>, std::vector<double>>> cases = {
      {{3, 1, 2, 0}, {1, 3, 2, 4}},
      {{2, 2, 2}, {2, 2, 2}},
      {{5, 5, 1, 1, 1, 0}, {1.5, 1.5, 4, 4, 4, 6}},
      {{0, 7, 0, 7}, {3.5, 1.5, 3.5, 1.5}},
      {{}, {}},
      // Counts spread far wider than the persons (a joint analysis's sums), and below zero.
      {{1000000, -5, 3, 3, 70000}, {1, 5, 3.5, 3.5, 2}},
      {{69956, 89815, 69956}, {2.5, 1, 2.5}},
      {{-2, -1, -2}, {2.5, 1, 2.5}},
  };
  for (const auto& [wins, ranks] : cases) EXPECT_EQ(RanksByWins(wins), ranks);
}

TEST(JointStatistics, AgreementAtItsBounds) {
  // Two experts in full disagreement: no pair of experts agrees on any pair of persons.
  const JointStatistics opposed = AnalyseJoint({Transitive(5), Transitive(5, true)});
  EXPECT_EQ(opposed.Experts, 2);
  EXPECT_DOUBLE_EQ(opposed.Agreement, -1);
  EXPECT_FALSE(opposed.ChiSquare.has_value());
  EXPECT_EQ(opposed.Test, AgreementTest::Binomial);
  EXPECT_DOUBLE_EQ(opposed.PValue, 1);
  EXPECT_EQ(opposed.Wins, (std::vector<int>{4, 4, 4, 4, 4}));
  EXPECT_EQ(opposed.Ranks, (std::vector<double>{3, 3, 3, 3, 3}));

  const Tournament cycle = Of(3, {{0, 1}, {1, 2}, {2, 0}});
  const JointStatistics same = AnalyseJoint({cycle, cycle, cycle});
  EXPECT_DOUBLE_EQ(same.Agreement, 1);
  EXPECT_EQ(same.Preferences,
            (std::vector<std::vector<int>>{{0, 3, 0}, {0, 0, 3}, {3, 0, 0}}));
  // chi2 = 4/(m-2) (sum C(a_ij,2) - 0) = 4 * 9 with 3 * 3 * 2 = 18 degrees of freedom.
  EXPECT_DOUBLE_EQ(*same.ChiSquare, 36);
  EXPECT_DOUBLE_EQ(*same.DegreesOfFreedom, 18);
  // Exactly: three experts agree on a pair with probability 2/8, on all three with 1/64 (the
  // chi-square would give less than 0.01: the table's 0.01 point for 18 df is 34.805).
  EXPECT_EQ(same.Test, AgreementTest::Exact);
  EXPECT_NEAR(same.PValue, 1.0 / 64, 1e-15);
}

TEST(JointStatistics, FourExpertsWorkedByHand) {
  // Four identical experts over three persons: sum C(a_ij,2) = 3 * C(4,2) = 18;
  // chi2 = 4/2 (18 - 1/2 * 3 * 6 * 1/2) = 27 with 3 * 4 * 3 / 4 = 9 df; the table puts 27
  // between the 0.01 point (21.666) and the 0.001 point (27.877).
  const JointStatistics same = AnalyseJoint({Transitive(3), Transitive(3), Transitive(3), Transitive(3)});
  EXPECT_DOUBLE_EQ(same.Agreement, 1);
  EXPECT_DOUBLE_EQ(*same.ChiSquare, 27);
  EXPECT_DOUBLE_EQ(*same.DegreesOfFreedom, 9);
  // Exactly (2/16)^3: all four experts agree on a pair with probability 2/16.
  EXPECT_NEAR(same.PValue, 1.0 / 512, 1e-15);
  EXPECT_EQ(same.Wins, (std::vector<int>{8, 4, 0}));

  // Split two against two on every pair: u = -1/(m-1), the least an even m allows.
  const JointStatistics split =
      AnalyseJoint({Transitive(3), Transitive(3), Transitive(3, true), Transitive(3, true)});
  EXPECT_DOUBLE_EQ(split.Agreement, -1.0 / 3);
  EXPECT_DOUBLE_EQ(*split.ChiSquare, 3);
}

TEST(JointStatistics, ChiSquareHasItsDegreesOfFreedomAsMeanUnderRandomChoosing) {
  // Over every combination of tournaments (each equally likely under random choosing) the
  // mean of the statistic is exactly its degrees of freedom.
  for (int m : {3, 4}) {
    constexpr int n = 3;
    const std::uint64_t perExpert = 1u << 3;
    std::uint64_t combinations = 1;
    for (int e = 0; e < m; ++e) combinations *= perExpert;
    double sum = 0;
    double df = 0;
    for (std::uint64_t c = 0; c < combinations; ++c) {
      std::vector<Tournament> experts;
      for (std::uint64_t rest = c; experts.size() < static_cast<std::size_t>(m); rest /= perExpert) {
        experts.push_back(Numbered(n, rest % perExpert));
      }
      const JointStatistics s = AnalyseJoint(experts);
      sum += *s.ChiSquare;
      df = *s.DegreesOfFreedom;
    }
    EXPECT_NEAR(sum / static_cast<double>(combinations), df, 1e-9) << "m = " << m;
  }
}

// The agreeing pairs of experts summed over the pairs of persons, for experts given as choice
// digits (the same digit position is the same pair of persons for every expert).
std::int64_t AgreeingPairs(const std::vector<std::string>& digits) {
  std::int64_t sum = 0;
  const auto m = static_cast<std::int64_t>(digits.size());
  for (std::size_t k = 0; k < digits.front().size(); ++k) {
    std::int64_t left = 0;
    for (const std::string& expert : digits) left += expert[k] == '1' ? 1 : 0;
    sum += left * (left - 1) / 2 + (m - left) * (m - left - 1) / 2;
  }
  return sum;
}

TEST(AgreementTest, ExactWhereSmallBinomialForTwoCorrectedChiSquareBeyond) {
  // Three experts over five persons: Kendall's chi-square without a correction gives 0.0432; the
  // exact tail is 0.0781 (and the corrected chi-square 0.0796).
  const std::int64_t three = AgreeingPairs({"1111111111", "1111100000", "1111110101"});
  const AgreementProbability exact = AgreementPValue(three, 10, 3);
  EXPECT_EQ(exact.Test, AgreementTest::Exact);
  EXPECT_NEAR(exact.PValue, 0.0781, 5e-5);
  // By enumeration of the 2^30 choices of three experts is too many; the tail by hand: each pair
  // of persons gives 3 agreeing pairs with probability 1/4 and 1 otherwise, so the sum is
  // 10 + 2 * Binomial(10, 1/4).
  double tail = 0;
  for (int k = 0; k <= 10; ++k) {
    if (10 + 2 * k >= three) tail += std::tgamma(11) / (std::tgamma(k + 1) * std::tgamma(11 - k)) *
                                     std::pow(0.25, k) * std::pow(0.75, 10 - k);
  }
  EXPECT_NEAR(exact.PValue, tail, 1e-12);

  // Two experts over twelve persons who agree on 43 of the 66 pairs: u = 2 * 43 / 66 - 1 = 0.303,
  // P(Binomial(66, 1/2) >= 43) = 0.0093.
  const AgreementProbability two = AgreementPValue(43, 66, 2);
  EXPECT_EQ(two.Test, AgreementTest::Binomial);
  EXPECT_NEAR(two.PValue, 0.0093, 5e-5);
  EXPECT_DOUBLE_EQ(AgreementPValue(0, 66, 2).PValue, 1);
  EXPECT_DOUBLE_EQ(AgreementPValue(66, 66, 2).PValue, std::ldexp(1.0, -66));

  // Ten experts over sixty persons: past the bound, the chi-square at sum - 1.
  const std::int64_t personPairs = 60 * 59 / 2, m = 10;
  const double expertPairs = 45;
  // chi2 = 4/(m-2) (sum - 1 - its mean part), here its degrees of freedom plus about 200.
  const double df = personPairs * 10.0 * 9 / 64;
  const std::int64_t sum =
      static_cast<std::int64_t>(0.5 * personPairs * expertPairs * (m - 3) / (m - 2) + 2 * df) + 400;
  const AgreementProbability beyond = AgreementPValue(sum, personPairs, static_cast<int>(m));
  EXPECT_EQ(beyond.Test, AgreementTest::ChiSquareContinuity);
  const double corrected = 4.0 / 8 * (static_cast<double>(sum) - 1 - 0.5 * personPairs * expertPairs * 7 / 8);
  EXPECT_NEAR(beyond.PValue, ChiSquareUpperTail(corrected, df), 1e-15);
  EXPECT_GT(beyond.PValue, 0.001);
  EXPECT_LT(beyond.PValue, 0.01);
  // Without the correction the statistic is 4/(m-2) = 1/2 larger.
  EXPECT_GT(beyond.PValue, ChiSquareUpperTail(corrected + 0.5, df));

  // A panel of 1,100 experts over three persons, all agreeing (2^1100 is past a double's range):
  // past the bound as well, and a p of no agreement by chance.
  const std::int64_t large = 1100, allAgree = 3 * (large * (large - 1) / 2);
  const AgreementProbability panel = AgreementPValue(allAgree, 3, static_cast<int>(large));
  EXPECT_EQ(panel.Test, AgreementTest::ChiSquareContinuity);
  EXPECT_LT(panel.PValue, 1e-100);
}

TEST(AgreementTest, ExactFollowsEnumerationOfEveryChoice) {
  // Three experts over three persons: all 2^9 combinations of their choices, each equally likely.
  std::vector<int> count(10, 0);
  for (int bits = 0; bits < 512; ++bits) {
    std::vector<std::string> digits(3, std::string(3, '0'));
    for (int b = 0; b < 9; ++b) digits[b / 3][b % 3] = (bits >> b & 1) ? '1' : '0';
    ++count[AgreeingPairs(digits)];
  }
  for (int sum = 0; sum <= 9; ++sum) {
    int atLeast = 0;
    for (int s = sum; s <= 9; ++s) atLeast += count[s];
    EXPECT_NEAR(AgreementPValue(sum, 3, 3).PValue, atLeast / 512.0, 1e-15) << "sum " << sum;
  }
}

TEST(JointStatistics, RefusesTooFewExpertsOrDifferentRosters) {
  EXPECT_THROW(AnalyseJoint({Transitive(4)}), std::invalid_argument);
  EXPECT_THROW(AnalyseJoint({Transitive(4), Transitive(5)}), std::invalid_argument);
  EXPECT_THROW(AnalyseJoint({Transitive(3), Of(3, {{0, 1}})}), std::invalid_argument);
  EXPECT_THROW(AnalyseJoint({Transitive(1), Transitive(1)}), std::invalid_argument);
}

TEST(JointStatistics, FromAPreferenceMatrixAsFromTheTournaments) {
  const std::vector<Tournament> experts = {Transitive(4), Transitive(4), Transitive(4, true),
                                           Of(4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}})};
  const JointStatistics summed = AnalyseJoint(experts);
  const JointStatistics given = AnalyseJoint(summed.Preferences, 4);
  EXPECT_EQ(given.Preferences, summed.Preferences);
  EXPECT_EQ(given.Wins, summed.Wins);
  EXPECT_EQ(given.Agreement, summed.Agreement);
  EXPECT_EQ(given.ChiSquare, summed.ChiSquare);
  EXPECT_EQ(given.Scale, summed.Scale);
  EXPECT_EQ(given.ScaleError, summed.ScaleError);

  // Matrices that no set of complete tournaments gives.
  const std::vector<std::pair<std::vector<std::vector<int>>, int>> refused = {
      {{{0, 2}, {0, 0}}, 1},                      // one expert
      {{{0}}, 2},                                 // one person
      {{{0, 1}, {0}}, 2},                         // not square
      {{{0, 1}, {0, 0}}, 2},                      // a pair one expert left undecided
      {{{0, 3}, {0, 0}}, 2},                      // more choices than experts
      {{{1, 1}, {1, 0}}, 2},                      // a person compared with themselves
      {{{0, -1, 1}, {3, 0, 2}, {1, 0, 0}}, 2},    // a negative count
  };
  for (const auto& [a, m] : refused) {
    EXPECT_THROW(AnalyseJoint(a, m), std::invalid_argument) << ::testing::PrintToString(a) << ", " << m;
  }
}

// The penalised Bradley-Terry log-likelihood in the log strengths theta, written out directly.
double LogLikelihood(const std::vector<std::vector<int>>& a, const std::vector<double>& theta,
                     double prior) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a.size(); ++j) {
      if (i == j) continue;
      sum += (a[i][j] + prior) * (theta[i] - std::log(std::exp(theta[i]) + std::exp(theta[j])));
    }
  }
  return sum;
}

// Solves the small dense system h x = g by Gaussian elimination with pivoting.
std::vector<double> Solve(std::vector<std::vector<double>> h, std::vector<double> g) {
  const std::size_t k = g.size();
  for (std::size_t c = 0; c < k; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < k; ++r) {
      if (std::abs(h[r][c]) > std::abs(h[pivot][c])) pivot = r;
    }
    std::swap(h[c], h[pivot]);
    std::swap(g[c], g[pivot]);
    for (std::size_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = h[r][c] / h[c][c];
      for (std::size_t q = c; q < k; ++q) h[r][q] -= f * h[c][q];
      g[r] -= f * g[c];
    }
  }
  for (std::size_t c = 0; c < k; ++c) g[c] /= h[c][c];
  return g;
}

// Second method: the last strength fixed by the mean-0 constraint, theta_n = -sum of the
// others, the likelihood maximised by Newton's method on finite-difference derivatives, and
// the covariance of theta = T free taken from the inverse of the negative Hessian.
struct DirectFit {
  std::vector<double> Scale, Error;
};
DirectFit MaximiseDirectly(const std::vector<std::vector<int>>& a, double prior) {
  const std::size_t n = a.size();
  const std::size_t k = n - 1;
  const auto full = [](const std::vector<double>& free) {
    std::vector<double> theta(free);
    theta.push_back(-std::accumulate(free.begin(), free.end(), 0.0));
    return theta;
  };
  const auto f = [&](const std::vector<double>& free) { return LogLikelihood(a, full(free), prior); };
  const double h = 1e-4;
  std::vector<double> x(k, 0.0);
  std::vector<std::vector<double>> hessian(k, std::vector<double>(k));
  for (int round = 0; round < 50; ++round) {
    std::vector<double> gradient(k);
    for (std::size_t i = 0; i < k; ++i) {
      std::vector<double> up = x, down = x;
      up[i] += h;
      down[i] -= h;
      gradient[i] = (f(up) - f(down)) / (2 * h);
      for (std::size_t j = 0; j < k; ++j) {
        std::vector<double> pp = x, pm = x, mp = x, mm = x;
        pp[i] += h, pp[j] += h;
        pm[i] += h, pm[j] -= h;
        mp[i] -= h, mp[j] += h;
        mm[i] -= h, mm[j] -= h;
        hessian[i][j] = -(f(pp) - f(pm) - f(mp) + f(mm)) / (4 * h * h);
      }
    }
    const std::vector<double> step = Solve(hessian, gradient);
    for (std::size_t i = 0; i < k; ++i) x[i] += step[i];
  }
  // Covariance of theta = T x, T the (n x k) map [I; -1 ... -1]: T C T^T.
  std::vector<std::vector<double>> covariance(k);
  for (std::size_t c = 0; c < k; ++c) {
    std::vector<double> unit(k, 0.0);
    unit[c] = 1;
    covariance[c] = Solve(hessian, unit);  // column c of the inverse (symmetric)
  }
  DirectFit fit{full(x), std::vector<double>(n)};
  double last = 0;
  for (std::size_t i = 0; i < k; ++i) {
    fit.Error[i] = std::sqrt(covariance[i][i]);
    for (std::size_t j = 0; j < k; ++j) last += covariance[i][j];
  }
  fit.Error[k] = std::sqrt(last);
  return fit;
}

TEST(BradleyTerry, TwoPersonsWorkedByHand) {
  // Three experts all prefer person 0: the difference is log((3 + 1/2) / (0 + 1/2)) = log 7; the
  // information of the difference is N p (1 - p) with N = 3 + 1 and p = 7/8, so each
  // strength, half the difference, has variance 1 / (4 * 4 * 7/64).
  const BradleyTerryFit fit = FitBradleyTerry({{0, 3}, {0, 0}}, 0.5);
  EXPECT_TRUE(fit.Converged);
  EXPECT_NEAR(fit.Scale[0], std::log(7.0) / 2, 1e-9);
  EXPECT_NEAR(fit.Scale[1], -std::log(7.0) / 2, 1e-9);
  EXPECT_NEAR(fit.ScaleError[0], std::sqrt(64.0 / (16 * 7)), 1e-9);
  EXPECT_NEAR(fit.ScaleError[1], fit.ScaleError[0], 1e-12);
}

TEST(BradleyTerry, AgreesWithDirectMaximisation) {
  // Five persons, four experts; person 0 wins every comparison and person 4 loses every one.
  const std::vector<std::vector<int>> four = {{0, 4, 4, 4, 4},
                                              {0, 0, 3, 1, 4},
                                              {0, 1, 0, 2, 4},
                                              {0, 3, 2, 0, 4},
                                              {0, 0, 0, 0, 0}};
  // The same shares from 1,000 experts: the strengths spread far apart.
  std::vector<std::vector<int>> thousand = four;
  for (auto& row : thousand) {
    for (int& a : row) a *= 250;
  }
  const std::vector<std::pair<std::vector<std::vector<int>>, double>> cases = {
      {four, 0.5}, {four, 0.1}, {thousand, 0.5}};
  for (const auto& [a, prior] : cases) {
    SCOPED_TRACE(std::to_string(a[0][1]) + " wins, prior " + std::to_string(prior));
    const BradleyTerryFit fit = FitBradleyTerry(a, prior);
    const DirectFit direct = MaximiseDirectly(a, prior);
    EXPECT_TRUE(fit.Converged);
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(fit.Scale[i], direct.Scale[i], 1e-6) << "person " << i;
      EXPECT_NEAR(fit.ScaleError[i], direct.Error[i], 1e-4) << "person " << i;
    }
    EXPECT_NEAR(std::accumulate(fit.Scale.begin(), fit.Scale.end(), 0.0), 0, 1e-9);
  }
}

TEST(BradleyTerry, JointScaleFollowsTheWinsAndStaysFinite) {
  const JointStatistics s = AnalyseJoint({Transitive(6), Transitive(6)});
  ASSERT_EQ(s.Scale.size(), 6u);
  for (std::size_t i = 0; i + 1 < s.Scale.size(); ++i) EXPECT_GT(s.Scale[i], s.Scale[i + 1]);
  for (double e : s.ScaleError) EXPECT_TRUE(std::isfinite(e) && e > 0);
  // Symmetric data give a symmetric scale.
  EXPECT_NEAR(s.Scale.front(), -s.Scale.back(), 1e-9);
}

TEST(BradleyTerry, ConvergesOnTheLargestRoster) {
  // Experts who all agree on a strict order of 255 persons: the widest spread a roster allows,
  // and with many experts the slowest case for MM alone.
  for (int experts : {2, 1000}) {
    SCOPED_TRACE(std::to_string(experts) + " experts");
    std::vector<std::vector<int>> a(255, std::vector<int>(255, 0));
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (std::size_t j = i + 1; j < a.size(); ++j) a[i][j] = experts;
    }
    const BradleyTerryFit fit = FitBradleyTerry(a, BradleyTerryPrior);
    EXPECT_TRUE(fit.Converged) << fit.Iterations << " iterations";
    for (std::size_t i = 0; i + 1 < a.size(); ++i) EXPECT_GT(fit.Scale[i], fit.Scale[i + 1]);
    EXPECT_NEAR(fit.Scale.front(), -fit.Scale.back(), 1e-6);
    for (double e : fit.ScaleError) EXPECT_TRUE(std::isfinite(e) && e > 0);
  }
}

// Rosters large enough for the fit to be shared among threads, in sizes that leave parts and
// groups of columns short at the end: the scale meets the likelihood equations
// (W_i = sum_j N_ij p_ij, the prior counted in), each error is the diagonal of (I + J/n)^-1 - J/n
// solved here apart for columns at both ends and in the middle, and fitting again, alone or
// beside other fits, gives the same figures to the last bit.
TEST(BradleyTerry, ALargeRosterMeetsTheLikelihoodEquationsAndTheInformation) {
  for (const int n : {64, 70, 131}) {
    SCOPED_TRACE(std::to_string(n) + " persons");
    constexpr int Experts = 5;
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<std::vector<int>> a(n, std::vector<int>(n, 0));
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        // Earlier persons are preferred more often, so that the strengths spread.
        std::binomial_distribution<int> preferred(Experts, 0.5 + 0.4 * (j - i) / n);
        a[i][j] = preferred(random);
        a[j][i] = Experts - a[i][j];
      }
    }
    const double prior = BradleyTerryPrior;
    const BradleyTerryFit fit = FitBradleyTerry(a, prior);
    ASSERT_TRUE(fit.Converged);
    // Plain MM sweeps settle these rosters in 55 to 57; the leaps between them save more than half.
    EXPECT_LT(fit.Iterations, 30);
    const std::vector<double>& theta = fit.Scale;
    auto p = [&](int i, int j) { return 1 / (1 + std::exp(theta[j] - theta[i])); };
    std::vector<std::vector<double>> information(n, std::vector<double>(n, 1.0 / n));
    for (int i = 0; i < n; ++i) {
      double wins = 0, expected = 0;
      for (int j = 0; j < n; ++j) {
        if (j == i) continue;
        const double comparisons = a[i][j] + a[j][i] + 2 * prior;
        wins += a[i][j] + prior;
        expected += comparisons * p(i, j);
        information[i][j] -= comparisons * p(i, j) * p(j, i);
        information[i][i] += comparisons * p(i, j) * p(j, i);
      }
      EXPECT_NEAR(wins, expected, 1e-6) << "person " << i;
    }
    for (const int c : {0, 1, 15, 16, 17, n / 2, n - 5, n - 3, n - 2, n - 1}) {
      std::vector<double> unit(n, 0.0);
      unit[c] = 1;
      const double variance = Solve(information, unit)[c] - 1.0 / n;
      EXPECT_NEAR(fit.ScaleError[c], std::sqrt(variance), 1e-9) << "person " << c;
    }
    // Again, and on four threads at once, of which one at a time has the fits' helpers and the
    // others run alone.
    std::vector<BradleyTerryFit> again(4);
    {
      std::vector<std::jthread> threads;
      for (BradleyTerryFit& each : again) threads.emplace_back([&] { each = FitBradleyTerry(a, prior); });
    }
    for (const BradleyTerryFit& each : again) {
      EXPECT_EQ(each.Scale, fit.Scale);
      EXPECT_EQ(each.ScaleError, fit.ScaleError);
    }
  }
}

TEST(BradleyTerry, FirthsFitMatchesBradleyTerry2AndStaysFiniteForAPersonWhoWinsEveryPair) {
  // Five persons, four experts; person 0 wins every comparison and person 4 loses every one, so
  // the plain fit does not exist. The oracle's figures come from R's BradleyTerry2:
  // BTm(cbind(win1, win2), player1, player2, br = TRUE,
  //     control.brglm = brglm.control(br.epsilon = 1e-13, br.maxit = 1000)),
  // its coefficients shifted to mean 0 and its vcov (person 1 at 0) taken to the mean-0
  // covariance (I - J/n) V (I - J/n).
  const std::vector<std::vector<int>> a = {{0, 4, 4, 4, 4},
                                           {0, 0, 3, 1, 4},
                                           {0, 1, 0, 2, 4},
                                           {0, 3, 2, 0, 4},
                                           {0, 0, 0, 0, 0}};
  const std::vector<double> scale = {3.157389805697, 0, -0.290004139318, 0.290004139318, -3.157389805697};
  const std::vector<double> error = {1.179713656230, 0.611029205753, 0.613941906298, 0.613941906298,
                                     1.179713656230};
  const BradleyTerryFit fit = FitBradleyTerryFirth(a);
  EXPECT_TRUE(fit.Converged);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(fit.Scale[i], scale[i], 1e-9) << "person " << i;
    EXPECT_NEAR(fit.ScaleError[i], error[i], 1e-9) << "person " << i;
  }
  EXPECT_NEAR(fit.Covariance[0][1], -0.251446781526, 1e-9);
  // Half a virtual win each way squeezes the scale: person 0 comes out lower than Firth's.
  EXPECT_LT(FitBradleyTerry(a, BradleyTerryPrior).Scale[0], fit.Scale[0] - 0.5);

  // Only the person who wins every pair and the one who loses every pair rest on the correction.
  EXPECT_EQ(RestsOnCorrection(a), (std::vector<bool>{true, false, false, false, true}));
  const JointStatistics joint = AnalyseJoint(a, 4);
  EXPECT_EQ(joint.ScaleCorrected, (std::vector<bool>{true, false, false, false, true}));
  for (double x : joint.Scale) EXPECT_TRUE(std::isfinite(x));
  // Down the scale 0, 3, 1, 2, 4. R's z for 0 over 3 is 1.927 from the covariance of the two;
  // from their own errors alone it would be 2.16 and called sure.
  EXPECT_EQ(joint.NextDown, (std::vector<int>{3, 2, 4, 1, -1}));
  EXPECT_EQ(joint.NextDownSure, (std::vector<bool>{false, false, false, false, false}));
  EXPECT_GT((scale[0] - scale[3]) / std::hypot(error[0], error[3]), 1.96);

  // With more experts of the same mind the differences at the ends become sure.
  std::vector<std::vector<int>> many = a;
  for (auto& row : many) {
    for (int& x : row) x *= 5;
  }
  const JointStatistics more = AnalyseJoint(many, 20);
  EXPECT_TRUE(more.NextDownSure[0]);
  EXPECT_TRUE(more.NextDownSure[2]);
}

TEST(JointAnalysis, OrdersTheScaleFromTheTopWithEqualStrengthsInRosterOrder) {
  // Four experts over five persons. Persons 1 and 3 (0-based) have the same record against
  // everyone and split their own pair, as do persons 0 and 4: equal strengths, which the fit
  // gives equal but for its last bits; they keep their roster order.
  std::vector<std::vector<int>> a(5, std::vector<int>(5, 0));
  auto set = [&](int i, int j, int iWins) { a[i][j] = iWins, a[j][i] = 4 - iWins; };
  set(1, 3, 2), set(0, 4, 2);
  for (const int top : {1, 3}) {
    set(top, 0, 3), set(top, 4, 3), set(top, 2, 4);
  }
  for (const int low : {0, 4}) set(2, low, 1);
  const JointStatistics s = AnalyseJoint(a, 4);
  EXPECT_EQ(s.Order, (std::vector<int>{1, 3, 0, 4, 2}));
  EXPECT_NEAR(s.Scale[1], s.Scale[3], 1e-9);
  EXPECT_NEAR(s.Scale[0], s.Scale[4], 1e-9);
  // Each person's next one down follows the same order.
  EXPECT_EQ(s.NextDown[1], 3);
  EXPECT_EQ(s.NextDown[4], 2);
  EXPECT_EQ(s.NextDown[2], -1);
}

TEST(BradleyTerry, WhoRestsOnTheCorrection) {
  // A strongly connected roster: nobody. Two persons split 3 to 0: both. Two groups of two that
  // each beat and lose to one another, one group above the other: everybody (no one largest).
  EXPECT_EQ(RestsOnCorrection({{0, 1, 2}, {1, 0, 1}, {0, 1, 0}}), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(RestsOnCorrection({{0, 3}, {0, 0}}), (std::vector<bool>{true, true}));
  EXPECT_EQ(RestsOnCorrection({{0, 1, 2, 2}, {1, 0, 2, 2}, {0, 0, 0, 1}, {0, 0, 1, 0}}),
            (std::vector<bool>{true, true, true, true}));
  // One who loses every pair below a group of three.
  EXPECT_EQ(RestsOnCorrection({{0, 1, 1, 2}, {1, 0, 1, 2}, {1, 1, 0, 2}, {0, 0, 0, 0}}),
            (std::vector<bool>{false, false, false, true}));
}

TEST(BradleyTerry, RefusesAMatrixItCannotFit) {
  EXPECT_THROW(FitBradleyTerry({{0, 1}, {1}}, 0.5), std::invalid_argument);
  EXPECT_THROW(FitBradleyTerry({{0, -1}, {1, 0}}, 0.5), std::invalid_argument);
  EXPECT_THROW(FitBradleyTerry({{0, 1}, {0, 0}}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace zorq::analysis
