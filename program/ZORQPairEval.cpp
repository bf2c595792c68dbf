// ZORQ.Pair: pairwise comparison of a group of people by one expert, with an enciphered report.

#include "ProgramMain.h"

int main(int argc, char** argv) { return zorq::program::RunProgram(argc, argv); }
