#pragma once
// Statistics of pairwise comparisons. One expert's choices form a tournament over the roster;
// for it: the wins and ranks of the persons, the circular triads (i beats j, j beats k, k beats
// i) with the consistency they leave, and how likely an expert choosing at random is to show as
// few. For several experts over the same roster: the preference matrix, Kendall's coefficient
// of agreement with its exact or chi-square test, and a Bradley-Terry scale of the persons.

#include <cstdint>
#include <optional>
#include <vector>

namespace zorq::analysis {

// One expert's choices as a tournament over n persons (0-based roster positions): for every pair of
// distinct persons exactly one of Beats(i, j) and Beats(j, i) is true.
class Tournament {
 public:
  // Throws std::invalid_argument for a negative n.
  explicit Tournament(int n);
  int Size() const;
  // Records that `winner` was preferred to `loser`; a later call for the same pair replaces it.
  // Throws std::out_of_range for a position outside 0..n-1 and std::invalid_argument when the
  // two are the same person.
  void SetWinner(int winner, int loser);
  // False too for a pair not yet decided and for a position outside the roster.
  bool Beats(int i, int j) const;
 private:
  int n_;
  std::vector<std::uint8_t> beats_;  // n*n, row-major
};

struct ExpertStatistics {
  std::vector<int> Wins;             // per person: pairs in which the person was chosen
  std::vector<double> Ranks;         // 1 = most wins; equal wins share the mean rank (e.g. 2.5)
  double CircularTriads = 0;         // d = n(n-1)(2n-1)/12 - 1/2 sum wins^2
  double MaxCircularTriads = 0;      // (n^3-n)/24 for odd n, (n^3-4n)/24 for even n
  double Consistency = 1;            // zeta = 1 - d/d_max (1 when d_max is 0)
  double ExpectedCircularTriads = 0; // n(n-1)(n-2)/24
  double PValue = 1;                 // P(d_random <= d): exact for n <= 7, chi-square for n >= 8
  bool PValueExact = false;
  // The least p any choices over n persons can have (none circular); at RandomThreshold or
  // above (n <= 5) no expert can be told from a random chooser, and the verdict is left open.
  double SmallestPValue = 1;
  bool Undecidable = false;          // SmallestPValue >= RandomThreshold
  bool Random = false;               // PValue >= RandomThreshold, where decidable
};
inline constexpr double RandomThreshold = 0.05;

// How often an expert chose the left person of a pair.
enum class Side { None, Left, Right };
struct SideStatistics {
  int Left = 0;          // pairs in which the left person was chosen
  int Pairs = 0;
  double LeftShare = 0;  // Left / Pairs
  double PValue = 1;     // two-sided binomial test of a share of 1/2
  Side Bias = Side::None;  // nine in ten of the choices or more on one side
};

// Throws std::invalid_argument unless 0 <= left <= pairs and pairs >= 1.
SideStatistics AnalyseSides(int left, int pairs);

// Every pair must have been decided (throws std::invalid_argument otherwise).
//
// With n <= 5 even a perfectly consistent expert could be a random chooser: one shows no
// circular triad with probability 1 for n = 2 (no triad exists, d_max = 0, zeta = 1), 0.75 for
// n = 3, 0.375 for n = 4 and 0.117 for n = 5; n = 6 is the first size at which d = 0 stands out
// (p = 0.022). Such experts are Undecidable, not Random.
ExpertStatistics AnalyseExpert(const Tournament& tournament);

// The same from the wins alone, which are all the figures depend on. Throws
// std::invalid_argument for wins that no tournament over wins.size() persons has (Landau: in
// ascending order the first k sum to C(k, 2) or more, and all of them to C(n, 2)).
ExpertStatistics AnalyseExpert(std::vector<int> wins);

// How the agreement's p was found.
enum class AgreementTest {
  Binomial,              // two experts: the pairs agreed on are Binomial(C(n,2), 1/2)
  Exact,                 // the exact distribution of the agreeing pairs of experts
  ChiSquareContinuity,   // Kendall's chi-square with the continuity correction (sum - 1)
};

struct JointStatistics {
  int Experts = 0;                              // m >= 2
  std::vector<std::vector<int>> Preferences;    // a_ij: experts who preferred i to j
  std::vector<int> Wins;                        // sum over j of a_ij
  std::vector<double> Ranks;                    // by Wins, ties share the mean rank
  double Agreement = 0;                         // Kendall's u
  std::optional<double> ChiSquare;              // for m >= 3, without the continuity correction
  std::optional<double> DegreesOfFreedom;       // for m >= 3
  double PValue = 1;                            // P(agreement this large or larger) by Test
  AgreementTest Test = AgreementTest::Binomial;
  std::vector<double> Scale;                    // Bradley-Terry log strengths (Firth), mean 0
  std::vector<double> ScaleError;               // standard error of each
  // Per person: the plain maximum-likelihood scale puts the person infinitely far from the
  // largest group of persons who each beat and lose to one another (directly or through
  // others), so that the figure rests on Firth's correction.
  std::vector<bool> ScaleCorrected;
  // Per person: the person next below on the scale (-1 for the lowest), and whether the
  // difference to that person is sure at 5 %: |difference| / its standard error > 1.96, the
  // error from the covariance of the two.
  std::vector<int> NextDown;
  std::vector<bool> NextDownSure;
  // The persons from the top of the scale down. Strengths equal to 1e-7 count as equal and keep
  // their roster order, so that the order does not hang on the fit's last bits, which differ
  // from one system's mathematics library to another's.
  std::vector<int> Order;
};

// Experts over the same roster (same Size()); requires at least two, and two persons or more.
// Throws std::invalid_argument when there are fewer, when the sizes differ or a pair is
// undecided.
//
// The agreement's p: for two experts the exact binomial test; for more, the exact distribution
// of the agreeing pairs where ExactAgreementWork allows, beyond it the chi-square with the
// continuity correction.
//
// The Bradley-Terry scale is Firth's bias-reduced fit (the likelihood penalised by the Jeffreys
// prior, 1/2 log det I): where the plain maximum-likelihood fit exists it is close to it and
// less biased, and where a person wins or loses every comparison it stays finite. The
// reference is the mean of the persons, 0; the standard errors and the covariance behind the
// differences come from the information at the fit under the mean-0 constraint.
JointStatistics AnalyseJoint(const std::vector<Tournament>& experts);

// The same from the preference matrix of `experts` experts (preferences[i][j] = a_ij), for
// callers that sum the experts' choices themselves as they read them. Throws
// std::invalid_argument unless there are two experts or more, the matrix is square over two
// persons or more, its diagonal is 0 and a_ij + a_ji = experts for every pair (each expert
// decided each pair).
JointStatistics AnalyseJoint(std::vector<std::vector<int>> preferences, int experts);

// Upper tail probability of the chi-square distribution with `df` degrees of freedom at `x`:
// 1 for x <= 0, 0 for x = +infinity. Throws std::domain_error unless df > 0 and finite and x is
// a number.
double ChiSquareUpperTail(double x, double df);

// The parts behind the figures above, for checking and for other callers.

// Ranks for the given wins: 1 = most wins, equal wins share the mean rank.
std::vector<double> RanksByWins(const std::vector<int>& wins);

// Largest number of circular triads a tournament over n persons can hold.
double MaxCircularTriadsFor(int n);

// How many of the 2^(n(n-1)/2) tournaments over n persons hold exactly d circular triads, for
// d = 0..d_max; 2 <= n <= ExactCircularTriadLimit (throws std::invalid_argument otherwise).
// Enumerated once per n and kept.
inline constexpr int ExactCircularTriadLimit = 7;
const std::vector<std::uint64_t>& CircularTriadCounts(int n);

// P(d_random <= d) for an expert choosing every pair at random over n >= 2 persons: exact up to
// ExactCircularTriadLimit, beyond it Kendall's chi-square approximation with its continuity
// correction taken at d + 1/2, so that it too counts d_random = d in.
double RandomCircularTriadProbability(int n, double d);

// P(the agreeing pairs of m >= 2 experts over `personPairs` pairs of persons reach `sum` or more)
// under random choosing, with the test used. The exact distribution is the personPairs-fold
// convolution of that of C(k,2) + C(m-k,2), k ~ Binomial(m, 1/2); it is taken while the
// personPairs times its support times the values of one pair stay within ExactAgreementWork.
struct AgreementProbability {
  double PValue = 1;
  AgreementTest Test = AgreementTest::Exact;
};
inline constexpr double ExactAgreementWork = 3e7;
AgreementProbability AgreementPValue(std::int64_t sum, std::int64_t personPairs, int experts);

// Result of the Bradley-Terry fit, with the iterations it took.
struct BradleyTerryFit {
  std::vector<double> Scale;       // log strengths, mean 0
  std::vector<double> ScaleError;  // standard errors
  // The covariance of the log strengths under the mean-0 constraint (FitBradleyTerryFirth only).
  std::vector<std::vector<double>> Covariance;
  int Iterations = 0;              // MM sweeps and Newton steps
  bool Converged = false;          // the last step moved no log strength by 1e-10 or more
};

// Fits the Bradley-Terry model to a square preference matrix (wins[i][j]: times i was preferred
// to j; the diagonal is ignored) with `prior` virtual wins added each way to every pair: up to
// 500 sweeps of the MM algorithm (Hunter 2004), sped up by SQUAREM, then, if it has not settled,
// up to 100 steps of Newton's method with step halving. Throws std::invalid_argument unless the
// matrix is square, holds no negative count and prior > 0 (which keeps every strength finite).
BradleyTerryFit FitBradleyTerry(const std::vector<std::vector<int>>& wins, double prior);
inline constexpr double BradleyTerryPrior = 0.5;

// Firth's bias-reduced Bradley-Terry fit of the same matrix (the likelihood plus 1/2 log det of
// the information, which BradleyTerry2's BTm(..., br = TRUE) maximises too): modified Fisher
// scoring with step halving on the penalised likelihood, from the fit with BradleyTerryPrior.
// Finite for every matrix in which each pair is compared at least once. Throws
// std::invalid_argument unless the matrix is square and holds no negative count.
BradleyTerryFit FitBradleyTerryFirth(const std::vector<std::vector<int>>& wins);

// Per person: whether the plain maximum-likelihood fit leaves the person outside the one largest
// group of persons who each reach one another by wins (a strongly connected component of "i
// was preferred to j at least once"); every person when no group is the one largest.
std::vector<bool> RestsOnCorrection(const std::vector<std::vector<int>>& wins);

}  // namespace zorq::analysis
