#include "DesignScale.h"

#include <cmath>

namespace zorq {
namespace {

bool Fits(double factor, int availableWidth, int availableHeight) {
  // A hair of slack, so that a factor computed from the area itself (such as 1.5 from 1536
  // pixels) counts as fitting it.
  constexpr double Slack = 1e-9;
  return DesignedWindowWidth * factor <= availableWidth + Slack &&
         DesignedWindowHeight * factor <= availableHeight + Slack;
}

}  // namespace

double DesignScaleFactor(double systemFactor, int availableWidth, int availableHeight) {
  if (!(systemFactor > 1.0)) return systemFactor > 0.0 ? systemFactor : 1.0;
  if (Fits(systemFactor, availableWidth, availableHeight)) return systemFactor;
  // Whole factors keep every designed pixel a square of device pixels.
  for (double whole = std::ceil(systemFactor) - 1.0; whole > 1.0; whole -= 1.0) {
    if (Fits(whole, availableWidth, availableHeight)) return whole;
  }
  return 1.0;
}

}  // namespace zorq
