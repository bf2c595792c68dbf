#pragma once
// The scale at which the window's designed layout is shown on a screen: the system's own factor
// where the design fits there at it, else the largest whole factor below that still fits, so
// that no control is ever placed past the screen's edge.

namespace zorq {

// The window as designed, frame and caption included, in pixels at scale 1.
inline constexpr int DesignedWindowWidth = 1024;
inline constexpr int DesignedWindowHeight = 768;

// The factor for a screen whose system scale factor is `systemFactor` and whose available area
// (the screen without the taskbar) is `availableWidth` x `availableHeight` device pixels: the
// largest of `systemFactor` and the whole numbers below it at which DesignedWindowWidth x
// DesignedWindowHeight fits that area. 1, the design's own size, where nothing larger fits.
double DesignScaleFactor(double systemFactor, int availableWidth, int availableHeight);

}  // namespace zorq
