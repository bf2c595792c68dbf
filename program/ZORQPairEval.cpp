// ZORQ.Pair: pairwise comparison of a group of people by one expert, with an enciphered report.

#include "ProcessPrivacy.h"
#include "ProgramMain.h"

int main(int argc, char** argv) {
  // The key and the plain report pass through this process: no core file, no debugger.
  zorq::platform::KeepProcessPrivate();
  return zorq::program::RunProgram(argc, argv);
}
