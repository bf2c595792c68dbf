#pragma once
// The scale factors at which the designed window fits each screen, for Qt to use in place of
// the system's where the system's would push the design past the screen's edge.

namespace zorq::program {

// Where some screen's own factor would push the designed window past its available area, sets
// the environment so that an application made from now on shows each screen at the factor that
// fits it (DesignScaleFactor), and returns true; returns false and changes nothing where every
// screen keeps its own. Qt reads these settings only when an application is made.
bool SetFittingScreenFactors();

}  // namespace zorq::program
