// Process privacy on Windows.

#include "ProcessPrivacy.h"

namespace zorq::platform {

// Windows writes no dump of a crashed program unless the machine's error reporting is set up
// to, and has no per-process switch against a debugger of the same user: nothing to do.
void KeepProcessPrivate() {}

}  // namespace zorq::platform
