// Process privacy on Linux.

#include <sys/prctl.h>

#include "ProcessPrivacy.h"

namespace zorq::platform {

// A process that is not dumpable writes no core file, and ptrace and /proc/PID/mem refuse
// other processes of the same user.
void KeepProcessPrivate() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace zorq::platform
