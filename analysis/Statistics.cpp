#include "Statistics.h"

#include <algorithm>
#include <functional>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <numeric>
#include <stdexcept>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/binomial.hpp>

namespace zorq::analysis {
namespace {

// C(k, 2) and C(k, 3) in 64 bits; k is at most a few thousand here.
std::int64_t Pairs(std::int64_t k) { return k * (k - 1) / 2; }
std::int64_t Triples(std::int64_t k) { return k * (k - 1) * (k - 2) / 6; }

void RequireComplete(const Tournament& tournament) {
  // SetWinner keeps at most one of Beats(i, j) and Beats(j, i) and never Beats(i, i), so the
  // pairs are all decided exactly when C(n, 2) of them are set; counted row by row.
  const int n = tournament.Size();
  std::int64_t decided = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) decided += tournament.Beats(i, j) ? 1 : 0;
  }
  if (decided != Pairs(n)) throw std::invalid_argument("the tournament leaves a pair undecided");
}

std::vector<int> WinsOf(const Tournament& tournament) {
  const int n = tournament.Size();
  std::vector<int> wins(n, 0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) wins[i] += tournament.Beats(i, j) ? 1 : 0;
  }
  return wins;
}

// d = C(n,3) - sum C(w_i,2): each transitive triple has exactly one person who beats the other
// two, so sum C(w_i,2) counts the transitive triples. The same as n(n-1)(2n-1)/12 - 1/2 sum w^2.
std::int64_t CircularTriadsOf(const std::vector<int>& wins) {
  std::int64_t transitive = 0;
  for (int w : wins) transitive += Pairs(w);
  return Triples(static_cast<std::int64_t>(wins.size())) - transitive;
}

// Walks all tournaments over n persons in Gray-code order, so that each step reverses one pair:
// the loser's wins go up by one and the winner's down by one, and sum C(w,2) changes by
// (loser's wins) - (winner's wins - 1). Costs O(1) per tournament.
std::vector<std::uint64_t> EnumerateCircularTriads(int n) {
  std::vector<std::array<int, 2>> pairs;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) pairs.push_back({i, j});
  }
  // Start with the order 0 > 1 > ... > n-1: every pair won by its smaller position.
  std::vector<int> wins(n);
  for (int i = 0; i < n; ++i) wins[i] = n - 1 - i;
  std::vector<std::uint8_t> reversed(pairs.size(), 0);
  std::int64_t transitive = 0;
  for (int w : wins) transitive += Pairs(w);
  const std::int64_t triples = Triples(n);

  std::vector<std::uint64_t> counts(static_cast<std::size_t>(MaxCircularTriadsFor(n)) + 1, 0);
  ++counts[triples - transitive];
  const std::uint64_t total = std::uint64_t{1} << pairs.size();
  for (std::uint64_t step = 1; step < total; ++step) {
    const std::size_t k = static_cast<std::size_t>(std::countr_zero(step));
    int winner = pairs[k][0];
    int loser = pairs[k][1];
    if (reversed[k]) std::swap(winner, loser);
    reversed[k] ^= 1;
    transitive += wins[loser] - (wins[winner] - 1);
    ++wins[loser];
    --wins[winner];
    ++counts[triples - transitive];
  }
  return counts;
}

// Kendall's chi-square approximation of the distribution of d over n persons, with
// nu = n(n-1)(n-2)/(n-4)^2 degrees of freedom. Few triads give a large chi2, so P(d_random <= d)
// is the chi-square UPPER tail. The continuity correction goes towards more triads:
// chi2 = 8/(n-4) (C(n,3)/4 - (d + 1/2)) + nu. The form with "- d + 1/2" follows P(d_random < d)
// instead (one triad fewer than the exact figures up to seven persons count): against the
// full enumeration of the 2^28 tournaments over eight persons it gives 0.036 for d = 8, where
// the exact P(d_random <= 8) is 0.063 and this form gives 0.059.
double ApproximateCircularTriadProbability(int n, double d) {
  const double nn = n;
  const double nu = nn * (nn - 1) * (nn - 2) / ((nn - 4) * (nn - 4));
  const double chi2 = 8.0 / (nn - 4) * (static_cast<double>(Triples(n)) / 4 - (d + 0.5)) + nu;
  return ChiSquareUpperTail(chi2, nu);
}

// The Bradley-Terry log-likelihood in the log strengths theta, with `prior` virtual wins added
// each way to every pair: sum over i != j of (a_ij + prior) log p_ij, p_ij = 1 / (1 + e^(theta_j -
// theta_i)), the probability that i is preferred to j. `pairPrior`, when given, adds
// pairPrior[i][j] = pairPrior[j][i] more virtual wins each way to the pair (i, j).
class BradleyTerryModel {
 public:
  // Keeps `wins` and `pairPrior`, which must outlive the model.
  BradleyTerryModel(const std::vector<std::vector<int>>& wins, double prior,
                    const std::vector<std::vector<double>>* pairPrior = nullptr)
      : n_(wins.size()), counts_(wins), prior_(prior), pairPrior_(pairPrior), totalWins_(n_, 0) {
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = 0; j < n_; ++j) totalWins_[i] += Wins(i, j);
    }
  }
  // a_ij with the prior; 0 for i = j.
  double Wins(std::size_t i, std::size_t j) const {
    if (i == j) return 0.0;
    return counts_[i][j] + prior_ + (pairPrior_ != nullptr ? (*pairPrior_)[i][j] : 0.0);
  }
  // N_ij = N_ji, 0 for i = j.
  double Comparisons(std::size_t i, std::size_t j) const { return Wins(i, j) + Wins(j, i); }
  double TotalWins(std::size_t i) const { return totalWins_[i]; }

  // The MM denominator of person i: the sum over j != i of N_ij / (s_i + s_j), in the order
  // j = 0, 1, ...
  double MmDenominator(const std::vector<double>& strength, std::size_t i) const {
    double sum = 0;
    for (std::size_t j = 0; j < n_; ++j) {
      if (j != i) sum += Comparisons(i, j) / (strength[i] + strength[j]);
    }
    return sum;
  }

  double LogLikelihood(const std::vector<double>& theta) const {
    double sum = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      for (std::size_t j = 0; j < n_; ++j) {
        if (i != j) sum -= Wins(i, j) * LogOnePlusExp(theta[j] - theta[i]);
      }
    }
    return sum;
  }
  // d logL / d theta_i = W_i - sum_j N_ij p_ij; sums to 0.
  std::vector<double> Gradient(const std::vector<double>& theta) const {
    std::vector<double> gradient(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      gradient[i] = TotalWins(i);
      for (std::size_t j = 0; j < n_; ++j) {
        if (j != i) gradient[i] -= Comparisons(i, j) / (1 + std::exp(theta[j] - theta[i]));
      }
    }
    return gradient;
  }
  // The observed information (minus the Hessian), I_ii = sum_j N_ij p_ij p_ji and
  // I_ij = -N_ij p_ij p_ji, plus 1/n in every entry: it is singular along (1, ..., 1), and J/n
  // fixes that direction.
  std::vector<std::vector<double>> InformationPlusMean(const std::vector<double>& theta) const {
    std::vector<std::vector<double>> information(n_, std::vector<double>(n_, 1.0 / static_cast<double>(n_)));
    for (std::size_t i = 0; i < n_; ++i) {
      std::vector<double>& row = information[i];
      for (std::size_t j = 0; j < n_; ++j) {
        if (i == j) continue;
        const double p = 1 / (1 + std::exp(theta[j] - theta[i]));
        const double entry = Comparisons(i, j) * p * (1 - p);
        row[j] -= entry;
        row[i] += entry;
      }
    }
    return information;
  }

 private:
  static double LogOnePlusExp(double x) { return x > 0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x)); }

  std::size_t n_;
  const std::vector<std::vector<int>>& counts_;  // a_ij without the prior
  double prior_;
  const std::vector<std::vector<double>>* pairPrior_;
  std::vector<double> totalWins_;
};

// Shifts `theta` to mean 0 into `shifted` and returns the largest change against the old
// `shifted`.
double ShiftToMeanZero(const std::vector<double>& theta, std::vector<double>& shifted) {
  const double mean = std::accumulate(theta.begin(), theta.end(), 0.0) / static_cast<double>(theta.size());
  double change = 0;
  for (std::size_t i = 0; i < theta.size(); ++i) {
    change = std::max(change, std::abs(theta[i] - mean - shifted[i]));
    shifted[i] = theta[i] - mean;
  }
  return change;
}

// The Cholesky factor L of a positive definite matrix, in place in its lower triangle:
// L_ij = (a_ij - sum over k < j of L_ik L_jk) / L_jj, then L_ii = the root of a_ii - sum over
// k < i of L_ik^2.
void Cholesky(std::vector<std::vector<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n; ++i) {
    double* ri = a[i].data();
    for (std::size_t j = 0; j < i; ++j) {
      const double* lj = a[j].data();
      double value = ri[j];
      for (std::size_t k = 0; k < j; ++k) value -= ri[k] * lj[k];
      ri[j] = value / lj[j];
    }
    double diagonal = ri[i];
    for (std::size_t k = 0; k < i; ++k) diagonal -= ri[k] * ri[k];
    ri[i] = std::sqrt(diagonal);
  }
}

// The Cholesky factor of the model's information plus J/n at theta.
std::vector<std::vector<double>> FactoredInformation(const BradleyTerryModel& model, const std::vector<double>& theta) {
  std::vector<std::vector<double>> l = model.InformationPlusMean(theta);
  Cholesky(l);
  return l;
}

// Solves L L^T x = b.
std::vector<double> CholeskySolve(const std::vector<std::vector<double>>& l, std::vector<double> b) {
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l[i][k] * b[k];
    b[i] /= l[i][i];
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= l[k][i] * b[k];
    b[i] /= l[i][i];
  }
  return b;
}

// The columns of L^-1 for a Cholesky factor L, by forward substitution: y[c][r] = (L^-1)_rc, its
// first c entries 0. Held by columns so that every sum over them runs along a row.
std::vector<std::vector<double>> InverseFactorColumns(const std::vector<std::vector<double>>& l) {
  const std::size_t n = l.size();
  std::vector<std::vector<double>> y(n, std::vector<double>(n, 0.0));
  for (std::size_t c = 0; c < n; ++c) {
    double* yc = y[c].data();
    for (std::size_t r = c; r < n; ++r) {
      const double* lr = l[r].data();
      double value = r == c ? 1.0 : 0.0;
      for (std::size_t k = c; k < r; ++k) value -= lr[k] * yc[k];
      yc[r] = value / lr[r];
    }
  }
  return y;
}

// The diagonal of (I + J/n)^-1, I the model's information at theta: with L L^T = I + J/n, entry
// c is the squared length of column c of L^-1.
std::vector<double> InverseInformationDiagonal(const BradleyTerryModel& model, const std::vector<double>& theta) {
  const std::vector<std::vector<double>> y = InverseFactorColumns(FactoredInformation(model, theta));
  const std::size_t n = y.size();
  std::vector<double> diagonal(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    for (std::size_t r = c; r < n; ++r) diagonal[c] += y[c][r] * y[c][r];
  }
  return diagonal;
}

// The whole of (L L^T)^-1 from the Cholesky factor L.
std::vector<std::vector<double>> InverseFromFactor(const std::vector<std::vector<double>>& l) {
  const std::size_t n = l.size();
  const std::vector<std::vector<double>> y = InverseFactorColumns(l);
  // (L L^T)^-1 = L^-T L^-1: entry (i, j), j <= i, is the sum over r >= i of y[i][r] y[j][r].
  std::vector<std::vector<double>> inverse(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    const double* yi = y[i].data();
    for (std::size_t j = 0; j <= i; ++j) {
      const double* yj = y[j].data();
      double sum = 0;
      for (std::size_t r = i; r < n; ++r) sum += yi[r] * yj[r];
      inverse[i][j] = inverse[j][i] = sum;
    }
  }
  return inverse;
}

// Validates a preference matrix for a fit.
void RequireFittable(const std::vector<std::vector<int>>& wins) {
  const std::size_t n = wins.size();
  for (const auto& row : wins) {
    if (row.size() != n) throw std::invalid_argument("the preference matrix must be square");
    for (int a : row) {
      if (a < 0) throw std::invalid_argument("the preference matrix holds a negative count");
    }
  }
}
}  // namespace

Tournament::Tournament(int n) : n_(n) {
  if (n < 0) throw std::invalid_argument("a tournament needs a size of 0 or more");
  beats_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
}

int Tournament::Size() const { return n_; }

void Tournament::SetWinner(int winner, int loser) {
  if (winner < 0 || winner >= n_ || loser < 0 || loser >= n_) {
    throw std::out_of_range("a tournament position is outside the roster");
  }
  if (winner == loser) throw std::invalid_argument("a person is not compared with themselves");
  const std::size_t n = static_cast<std::size_t>(n_);
  beats_[winner * n + loser] = 1;
  beats_[loser * n + winner] = 0;
}

bool Tournament::Beats(int i, int j) const {
  if (i < 0 || i >= n_ || j < 0 || j >= n_) return false;
  return beats_[static_cast<std::size_t>(i) * static_cast<std::size_t>(n_) + j] != 0;
}

std::vector<double> RanksByWins(const std::vector<int>& wins) {
  // Wins within a few times as many values as persons (an expert's are from 0 to n - 1) by
  // counting them: the persons with more wins than w come first, those with w share the mean of
  // the next ranks. A summary ranks every person of every expert; sorting was most of it.
  if (!wins.empty()) {
    const auto [least, most] = std::minmax_element(wins.begin(), wins.end());
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(*most) - *least);
    if (span <= 4 * wins.size()) {
      std::vector<std::size_t> count(span + 1, 0);
      for (const int w : wins) ++count[static_cast<std::size_t>(w - *least)];
      std::vector<double> shared(span + 1);
      std::size_t first = 0;  // 0-based position of the first person with these wins
      for (std::size_t v = span + 1; v-- > 0;) {
        if (count[v] == 0) continue;
        const std::size_t last = first + count[v] - 1;
        shared[v] = (static_cast<double>(first) + static_cast<double>(last)) / 2 + 1;
        first = last + 1;
      }
      std::vector<double> ranks(wins.size());
      for (std::size_t k = 0; k < wins.size(); ++k) ranks[k] = shared[static_cast<std::size_t>(wins[k] - *least)];
      return ranks;
    }
  }
  std::vector<std::size_t> order(wins.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&wins](std::size_t a, std::size_t b) { return wins[a] > wins[b]; });
  std::vector<double> ranks(wins.size());
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last + 1 < order.size() && wins[order[last + 1]] == wins[order[first]]) ++last;
    // Positions first..last (0-based) share the mean of the ranks first+1..last+1.
    const double shared = (static_cast<double>(first) + static_cast<double>(last)) / 2 + 1;
    for (std::size_t k = first; k <= last; ++k) ranks[order[k]] = shared;
    first = last + 1;
  }
  return ranks;
}

double MaxCircularTriadsFor(int n) {
  if (n < 3) return 0;
  const std::int64_t k = n;
  return static_cast<double>(n % 2 == 1 ? (k * k * k - k) / 24 : (k * k * k - 4 * k) / 24);
}

const std::vector<std::uint64_t>& CircularTriadCounts(int n) {
  if (n < 0 || n > ExactCircularTriadLimit) {
    throw std::invalid_argument("circular triads are enumerated only for small rosters");
  }
  static std::array<std::once_flag, ExactCircularTriadLimit + 1> once;
  static std::array<std::vector<std::uint64_t>, ExactCircularTriadLimit + 1> counts;
  std::call_once(once[n], [n] { counts[n] = EnumerateCircularTriads(n); });
  return counts[n];
}

double RandomCircularTriadProbability(int n, double d) {
  if (n < 2) throw std::invalid_argument("circular triads need a roster of two or more");
  if (n > ExactCircularTriadLimit) return ApproximateCircularTriadProbability(n, d);
  if (d < 0) return 0;
  const std::vector<std::uint64_t>& counts = CircularTriadCounts(n);
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  std::uint64_t atMost = 0;
  for (std::size_t k = 0; k < counts.size() && static_cast<double>(k) <= d; ++k) atMost += counts[k];
  return static_cast<double>(atMost) / static_cast<double>(total);
}

ExpertStatistics AnalyseExpert(const Tournament& tournament) {
  RequireComplete(tournament);
  return AnalyseExpert(WinsOf(tournament));
}

ExpertStatistics AnalyseExpert(std::vector<int> wins) {
  const int n = static_cast<int>(wins.size());
  // Landau's condition over the wins in ascending order, taken by counting them: a tournament's
  // wins are 0 to n - 1 (a larger count could not meet the condition either).
  std::vector<std::int64_t> count(wins.size(), 0);
  for (const int w : wins) {
    if (w < 0 || w >= n) throw std::invalid_argument("no tournament has these wins");
    ++count[static_cast<std::size_t>(w)];
  }
  std::int64_t sum = 0;
  std::int64_t k = 0;  // persons taken so far
  for (std::size_t w = 0; w < count.size(); ++w) {
    for (std::int64_t c = 0; c < count[w]; ++c) {
      sum += static_cast<std::int64_t>(w);
      if (sum < Pairs(++k)) throw std::invalid_argument("no tournament has these wins");
    }
  }
  if (sum != Pairs(n)) throw std::invalid_argument("no tournament has these wins");
  ExpertStatistics result;
  result.Wins = std::move(wins);
  result.Ranks = RanksByWins(result.Wins);
  result.CircularTriads = static_cast<double>(CircularTriadsOf(result.Wins));
  result.MaxCircularTriads = MaxCircularTriadsFor(n);
  result.Consistency = result.MaxCircularTriads == 0
                           ? 1
                           : 1 - result.CircularTriads / result.MaxCircularTriads;
  result.ExpectedCircularTriads = static_cast<double>(Triples(n)) / 4;
  // With fewer than two persons there is nothing to choose: a random chooser matches exactly.
  result.PValue = n < 2 ? 1 : RandomCircularTriadProbability(n, result.CircularTriads);
  result.PValueExact = n <= ExactCircularTriadLimit;
  result.SmallestPValue = n < 2 ? 1 : RandomCircularTriadProbability(n, 0);
  result.Undecidable = result.SmallestPValue >= RandomThreshold;
  result.Random = !result.Undecidable && result.PValue >= RandomThreshold;
  return result;
}

SideStatistics AnalyseSides(int left, int pairs) {
  if (pairs < 1 || left < 0 || left > pairs) throw std::invalid_argument("left choices outside 0..pairs");
  SideStatistics sides;
  sides.Left = left;
  sides.Pairs = pairs;
  sides.LeftShare = static_cast<double>(left) / pairs;
  // Binomial(pairs, 1/2) is symmetric: twice the tail beyond the nearer end.
  const boost::math::binomial_distribution<double> random(pairs, 0.5);
  const int fewer = std::min(left, pairs - left);
  sides.PValue = std::min(1.0, 2 * boost::math::cdf(random, fewer));
  // In whole numbers: 9 in 10 or more.
  if (10 * static_cast<std::int64_t>(left) >= 9 * static_cast<std::int64_t>(pairs)) sides.Bias = Side::Left;
  if (10 * static_cast<std::int64_t>(pairs - left) >= 9 * static_cast<std::int64_t>(pairs)) sides.Bias = Side::Right;
  return sides;
}

namespace {

// The fit with `prior` virtual wins each way; its standard errors only when asked, for Firth's
// fit starts from its strengths and works out errors of its own.
BradleyTerryFit FitWithPrior(const std::vector<std::vector<int>>& wins, double prior, bool withErrors) {
  if (!(prior > 0) || !std::isfinite(prior)) {
    throw std::invalid_argument("the Bradley-Terry prior must be a positive number");
  }
  RequireFittable(wins);
  const std::size_t n = wins.size();
  BradleyTerryFit fit;
  fit.Scale.assign(n, 0);
  fit.ScaleError.assign(n, 0);
  fit.Converged = true;
  if (n < 2) return fit;

  BradleyTerryModel model(wins, prior);
  std::vector<double>& theta = fit.Scale;
  fit.Converged = false;

  // MM (Hunter 2004): gamma_i <- W_i / sum_j N_ij / (gamma_i + gamma_j) never lowers the
  // likelihood and needs no start near the answer, but it slows down when the strengths spread
  // far apart (many experts who agree). Its sweeps are taken three at a time and sped up by
  // SQUAREM (Varadhan and Roland 2008, scheme S3): from theta, two sweeps give theta1 and theta2,
  // r = theta1 - theta and v = theta2 - 2 theta1 + theta; the step goes on to
  // theta - 2 a r + a^2 v, a = -|r| / |v| (a = -1 gives theta2 itself), and a third sweep from
  // there settles it. Where that sweep moves the strengths more than the second did, the leap
  // overshot and theta2 is taken instead. |a| is held to `longest`, which grows fourfold after a
  // leap of that length held and shrinks fourfold after one overshot, so that a run of
  // overshooting leaps costs little more than plain sweeps. After MmIterations sweeps Newton's
  // method, halving the step until the likelihood rises, finishes in a few steps.
  constexpr double Tolerance = 1e-10;  // largest change of a log strength in the last sweep
  constexpr int MmIterations = 500;
  constexpr int NewtonIterations = 100;
  std::vector<double> next(n);
  std::vector<double> strength(n);
  // One sweep from `from` into `to`, shifted to mean 0; returns the largest change of a log
  // strength.
  auto sweep = [&](const std::vector<double>& from, std::vector<double>& to) {
    ++fit.Iterations;
    // The update is the same for strengths scaled by a common factor: the largest is 1.
    const double largest = *std::max_element(from.begin(), from.end());
    for (std::size_t i = 0; i < n; ++i) strength[i] = std::exp(from[i] - largest);
    for (std::size_t i = 0; i < n; ++i) next[i] = std::log(model.TotalWins(i) / model.MmDenominator(strength, i));
    to = from;
    return ShiftToMeanZero(next, to);
  };
  std::vector<double> theta1(n), theta2(n), r(n), v(n), leap(n), settled(n);
  double longest = 1;  // the longest leap allowed, |a|
  while (fit.Iterations < MmIterations && !fit.Converged) {
    const double firstChange = sweep(theta, theta1);
    if (firstChange < Tolerance) {
      theta.swap(theta1);
      fit.Converged = true;
      break;
    }
    const double secondChange = sweep(theta1, theta2);
    if (secondChange < Tolerance) {
      theta.swap(theta2);
      fit.Converged = true;
      break;
    }
    double rr = 0, vv = 0;
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = theta1[i] - theta[i];
      v[i] = theta2[i] - 2 * theta1[i] + theta[i];
      rr += r[i] * r[i];
      vv += v[i] * v[i];
    }
    const double a = vv > 0 ? -std::clamp(std::sqrt(rr / vv), 1.0, longest) : -1.0;
    for (std::size_t i = 0; i < n; ++i) leap[i] = theta[i] - 2 * a * r[i] + a * a * v[i];
    const double settledChange = sweep(leap, settled);
    if (std::isfinite(settledChange) && settledChange <= secondChange) {
      theta.swap(settled);
      fit.Converged = settledChange < Tolerance;
      if (a == -longest) longest *= 4;
    } else {
      theta.swap(theta2);
      longest = std::max(1.0, longest / 4);
    }
  }
  double logLikelihood = fit.Converged ? 0 : model.LogLikelihood(theta);
  for (int step = 0; step < NewtonIterations && !fit.Converged; ++step) {
    ++fit.Iterations;
    // The information is singular along (1, ..., 1); adding J/n fixes that direction without
    // changing the step, since the gradient sums to 0.
    const std::vector<double> delta =
        CholeskySolve(FactoredInformation(model, theta), model.Gradient(theta));
    double length = 1;
    for (int halving = 0; halving < 60; ++halving, length /= 2) {
      for (std::size_t i = 0; i < n; ++i) next[i] = theta[i] + length * delta[i];
      const double candidate = model.LogLikelihood(next);
      if (candidate >= logLikelihood) {
        logLikelihood = candidate;
        break;
      }
    }
    fit.Converged = ShiftToMeanZero(next, theta) < Tolerance;
  }

  if (!withErrors) return fit;
  // Standard errors: the covariance under the mean-0 constraint is the pseudo-inverse of the
  // information, (I + J/n)^-1 - J/n.
  const std::vector<double> inverseDiagonal = InverseInformationDiagonal(model, theta);
  for (std::size_t i = 0; i < n; ++i) {
    fit.ScaleError[i] = std::sqrt(std::max(inverseDiagonal[i] - 1.0 / static_cast<double>(n), 0.0));
  }
  return fit;
}

}  // namespace

BradleyTerryFit FitBradleyTerry(const std::vector<std::vector<int>>& wins, double prior) {
  return FitWithPrior(wins, prior, true);
}

BradleyTerryFit FitBradleyTerryFirth(const std::vector<std::vector<int>>& wins) {
  RequireFittable(wins);
  const std::size_t n = wins.size();
  BradleyTerryFit fit = FitWithPrior(wins, BradleyTerryPrior, false);
  fit.Covariance.assign(n, std::vector<double>(n, 0.0));
  if (n < 2) return fit;
  fit.Converged = false;
  const BradleyTerryModel plain(wins, 0);
  std::vector<double>& theta = fit.Scale;
  // The Jeffreys penalty: det(I + J/n) is n times the product of I's nonzero eigenvalues, so
  // 1/2 log det(I + J/n) = sum of log L_ii differs from 1/2 log det I by a constant.
  auto penalised = [&](const std::vector<double>& at, const std::vector<std::vector<double>>& factor) {
    double sum = plain.LogLikelihood(at);
    for (std::size_t i = 0; i < n; ++i) sum += std::log(factor[i][i]);
    return sum;
  };
  std::vector<std::vector<double>> factor = FactoredInformation(plain, theta);
  double objective = penalised(theta, factor);
  std::vector<std::vector<double>> half(n, std::vector<double>(n, 0.0));
  std::vector<double> next(n);
  constexpr double Tolerance = 1e-10;
  constexpr int Steps = 200;
  for (int step = 0; step < Steps && !fit.Converged; ++step) {
    ++fit.Iterations;
    // For a logistic model Firth's score is the plain score with each pair's leverage h_ij
    // shared out as h_ij / 2 virtual wins each way; h_ij = N_ij p_ij p_ji Var(theta_i - theta_j).
    const std::vector<std::vector<double>> inverse = InverseFromFactor(factor);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const double p = 1 / (1 + std::exp(theta[j] - theta[i]));
        const double leverage =
            plain.Comparisons(i, j) * p * (1 - p) * (inverse[i][i] + inverse[j][j] - 2 * inverse[i][j]);
        half[i][j] = half[j][i] = leverage / 2;
      }
    }
    const BradleyTerryModel adjusted(wins, 0, &half);
    const std::vector<double> delta = CholeskySolve(factor, adjusted.Gradient(theta));
    double length = 1;
    std::vector<std::vector<double>> nextFactor;
    double nextObjective = objective;
    for (int halving = 0; halving < 60; ++halving, length /= 2) {
      for (std::size_t i = 0; i < n; ++i) next[i] = theta[i] + length * delta[i];
      nextFactor = FactoredInformation(plain, next);
      nextObjective = penalised(next, nextFactor);
      if (nextObjective >= objective) break;
    }
    double change = 0;
    for (std::size_t i = 0; i < n; ++i) change = std::max(change, std::abs(length * delta[i]));
    // The information and the likelihood depend on the differences only, so the factor and the
    // objective at `next` hold for it shifted to mean 0.
    ShiftToMeanZero(next, theta);
    factor = std::move(nextFactor);
    objective = nextObjective;
    fit.Converged = change < Tolerance;
  }
  // The covariance under the mean-0 constraint: (I + J/n)^-1 - J/n.
  fit.Covariance = InverseFromFactor(factor);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) fit.Covariance[i][j] -= 1.0 / static_cast<double>(n);
    fit.ScaleError[i] = std::sqrt(std::max(fit.Covariance[i][i], 0.0));
  }
  return fit;
}

std::vector<bool> RestsOnCorrection(const std::vector<std::vector<int>>& wins) {
  const std::size_t n = wins.size();
  // Each person's group: the persons who reach and are reached by the person through wins, by
  // Kosaraju's two searches: one over the wins gives the order in which searches finish, one over
  // the losses in the reverse of that order takes one group at a time.
  auto beats = [&](std::size_t i, std::size_t j) { return i != j && wins[i][j] > 0; };
  std::vector<std::size_t> finished;
  std::vector<bool> seen(n, false);
  std::function<void(std::size_t)> forward = [&](std::size_t i) {
    seen[i] = true;
    for (std::size_t j = 0; j < n; ++j) {
      if (!seen[j] && beats(i, j)) forward(j);
    }
    finished.push_back(i);
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!seen[i]) forward(i);
  }
  std::vector<std::size_t> group(n, n);
  std::function<void(std::size_t, std::size_t)> backward = [&](std::size_t i, std::size_t g) {
    group[i] = g;
    for (std::size_t j = 0; j < n; ++j) {
      if (group[j] == n && beats(j, i)) backward(j, g);
    }
  };
  for (std::size_t k = n; k-- > 0;) {
    if (group[finished[k]] == n) backward(finished[k], finished[k]);
  }
  std::vector<std::size_t> members(n, 0), groupSize(n, 0);
  for (std::size_t i = 0; i < n; ++i) ++members[group[i]];
  for (std::size_t i = 0; i < n; ++i) groupSize[i] = members[group[i]];
  std::vector<bool> corrected(n, false);
  if (n == 0) return corrected;
  const std::size_t largest = *std::max_element(groupSize.begin(), groupSize.end());
  if (largest == n) return corrected;
  // One largest group exactly when the persons of that size are that many.
  const auto inLargest = static_cast<std::size_t>(std::count(groupSize.begin(), groupSize.end(), largest));
  const bool oneLargest = inLargest == largest;
  for (std::size_t i = 0; i < n; ++i) corrected[i] = !oneLargest || groupSize[i] != largest;
  return corrected;
}

AgreementProbability AgreementPValue(std::int64_t sum, std::int64_t personPairs, int experts) {
  if (experts < 2 || personPairs < 1) throw std::invalid_argument("agreement needs two experts and a pair");
  const std::int64_t m = experts;
  if (m == 2) {
    // Each pair of persons is agreed on (one agreeing pair of experts) with probability 1/2.
    if (sum <= 0) return {1, AgreementTest::Binomial};
    if (sum > personPairs) return {0, AgreementTest::Binomial};
    const boost::math::binomial_distribution<double> agreed(static_cast<double>(personPairs), 0.5);
    return {boost::math::cdf(boost::math::complement(agreed, static_cast<double>(sum - 1))), AgreementTest::Binomial};
  }
  // One pair of persons: k experts prefer the first, C(k,2) + C(m-k,2) pairs of experts agree,
  // with probability C(m,k) / 2^m. Its values less the least, in steps of their common divisor.
  std::vector<std::int64_t> value(m + 1);
  for (std::int64_t k = 0; k <= m; ++k) value[k] = Pairs(k) + Pairs(m - k);
  const std::int64_t least = *std::min_element(value.begin(), value.end());
  std::int64_t step = 0;
  for (std::int64_t k = 0; k <= m; ++k) step = std::gcd(step, value[k] - least);
  std::vector<std::size_t> stepOf(m + 1);  // k's value as least + step * stepOf[k]
  for (std::int64_t k = 0; k <= m; ++k) stepOf[k] = static_cast<std::size_t>((value[k] - least) / step);
  std::vector<std::size_t> steps(stepOf);  // the values one pair takes
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  const double support = static_cast<double>(personPairs) * static_cast<double>(steps.back()) + 1;
  if (static_cast<double>(personPairs) * support * static_cast<double>(steps.size()) <= ExactAgreementWork) {
    // P(one pair's value = least + step * t), from the binomial's own probabilities: C(m, k) / 2^m
    // written out overflows for a large panel.
    const boost::math::binomial_distribution<double> preferring(static_cast<double>(m), 0.5);
    std::vector<double> one(steps.back() + 1, 0.0);
    for (std::int64_t k = 0; k <= m; ++k) one[stepOf[k]] += boost::math::pdf(preferring, static_cast<double>(k));
    std::vector<double> total{1.0}, next;
    for (std::int64_t pair = 0; pair < personPairs; ++pair) {
      next.assign(total.size() + one.size() - 1, 0.0);
      for (std::size_t s = 0; s < total.size(); ++s) {
        for (const std::size_t t : steps) next[s + t] += total[s] * one[t];
      }
      total.swap(next);
    }
    // P(sum or more): the values from the first step at or above sum.
    const std::int64_t above = sum - least * personPairs;
    const std::int64_t from = above <= 0 ? 0 : (above + step - 1) / step;
    double p = 0;  // summed from the top, the smallest terms first
    for (auto s = static_cast<std::int64_t>(total.size()) - 1; s >= from; --s) p += total[static_cast<std::size_t>(s)];
    return {std::min(p, 1.0), AgreementTest::Exact};
  }
  const double mm = static_cast<double>(m);
  const double pairs = static_cast<double>(personPairs);
  const double expertPairs = static_cast<double>(Pairs(m));
  const double chi2 = 4 / (mm - 2) * (static_cast<double>(sum) - 1 - 0.5 * pairs * expertPairs * (mm - 3) / (mm - 2));
  const double df = pairs * mm * (mm - 1) / ((mm - 2) * (mm - 2));
  return {ChiSquareUpperTail(chi2, df), AgreementTest::ChiSquareContinuity};
}

JointStatistics AnalyseJoint(const std::vector<Tournament>& experts) {
  if (experts.size() < 2) throw std::invalid_argument("a joint analysis needs two experts or more");
  const int n = experts.front().Size();
  if (n < 2) throw std::invalid_argument("a joint analysis needs two persons or more");
  for (const Tournament& expert : experts) {
    if (expert.Size() != n) throw std::invalid_argument("the experts' rosters differ in size");
  }
  std::vector<std::vector<int>> preferences(n, std::vector<int>(n, 0));
  for (const Tournament& expert : experts) {
    RequireComplete(expert);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) preferences[i][j] += expert.Beats(i, j) ? 1 : 0;
    }
  }
  return AnalyseJoint(std::move(preferences), static_cast<int>(experts.size()));
}

JointStatistics AnalyseJoint(std::vector<std::vector<int>> preferences, int experts) {
  if (experts < 2) throw std::invalid_argument("a joint analysis needs two experts or more");
  const int n = static_cast<int>(preferences.size());
  if (n < 2) throw std::invalid_argument("a joint analysis needs two persons or more");
  for (int i = 0; i < n; ++i) {
    if (preferences[i].size() != preferences.size()) {
      throw std::invalid_argument("the preference matrix must be square");
    }
  }
  for (int i = 0; i < n; ++i) {
    if (preferences[i][i] != 0) throw std::invalid_argument("a person is not compared with themselves");
    for (int j = i + 1; j < n; ++j) {
      if (preferences[i][j] < 0 || preferences[j][i] < 0 || preferences[i][j] + preferences[j][i] != experts) {
        throw std::invalid_argument("the preferences do not hold every expert's choice for every pair");
      }
    }
  }
  const auto m = static_cast<std::int64_t>(experts);
  JointStatistics result;
  result.Experts = experts;
  result.Preferences = std::move(preferences);
  result.Wins.assign(n, 0);
  std::int64_t agreeingPairs = 0;  // sum over i != j of C(a_ij, 2)
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      result.Wins[i] += result.Preferences[i][j];
      if (i != j) agreeingPairs += Pairs(result.Preferences[i][j]);
    }
  }
  result.Ranks = RanksByWins(result.Wins);

  const double personPairs = static_cast<double>(Pairs(n));
  const double expertPairs = static_cast<double>(Pairs(m));
  const double sum = static_cast<double>(agreeingPairs);
  result.Agreement = 2 * sum / (expertPairs * personPairs) - 1;
  if (m >= 3) {
    const double mm = static_cast<double>(m);
    result.ChiSquare =
        4 / (mm - 2) * (sum - 0.5 * personPairs * expertPairs * (mm - 3) / (mm - 2));
    result.DegreesOfFreedom = personPairs * mm * (mm - 1) / ((mm - 2) * (mm - 2));
  }
  const AgreementProbability agreement = AgreementPValue(agreeingPairs, Pairs(n), experts);
  result.PValue = agreement.PValue;
  result.Test = agreement.Test;

  BradleyTerryFit fit = FitBradleyTerryFirth(result.Preferences);
  result.Scale = std::move(fit.Scale);
  result.ScaleError = std::move(fit.ScaleError);
  result.ScaleCorrected = RestsOnCorrection(result.Preferences);
  std::vector<double> rounded(n);
  for (int i = 0; i < n; ++i) rounded[i] = std::round(result.Scale[i] * 1e7);
  std::vector<int>& order = result.Order;
  order.resize(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rounded[a] > rounded[b]; });
  result.NextDown.assign(n, -1);
  result.NextDownSure.assign(n, false);
  for (int k = 0; k + 1 < n; ++k) {
    const int i = order[k], j = order[k + 1];
    const auto& v = fit.Covariance;
    const double variance = v[i][i] + v[j][j] - 2 * v[i][j];
    result.NextDown[i] = j;
    result.NextDownSure[i] = variance > 0 && std::abs(result.Scale[i] - result.Scale[j]) / std::sqrt(variance) > 1.96;
  }
  return result;
}

double ChiSquareUpperTail(double x, double df) {
  if (!(df > 0) || !std::isfinite(df)) {
    throw std::domain_error("chi-square degrees of freedom must be a positive number");
  }
  if (std::isnan(x)) throw std::domain_error("chi-square value is not a number");
  if (x <= 0) return 1;
  if (std::isinf(x)) return 0;
  return boost::math::cdf(boost::math::complement(boost::math::chi_squared(df), x));
}

}  // namespace zorq::analysis
