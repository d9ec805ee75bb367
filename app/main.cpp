// The askisi executable: the subcommands live in the askisi_runner library; this file adds the
// SDL window and offscreen renderer when the build has them.
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/AskisiApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  askisi::Backends backends;
  return askisi::RunAskisi(args, backends, std::cout, std::cerr);
}
