// zorq-results: reads the stored results of ZORQ.Pair back, checks them and analyses them.

#include <iostream>

#include "Commands.h"
#include "Summary.h"

int main(int argc, char** argv) {
  zorq::results::PrepareHeapForThreads();
  return zorq::results::RunResults(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
