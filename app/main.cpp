// The askisi executable: the subcommands live in the askisi_runner library; this file adds the
// SDL window and offscreen renderer when the build has them.
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/AskisiApp.h"
#if ASKISI_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  askisi::Backends backends;
#if ASKISI_HAVE_SDL
  backends.play = [](askisi::Engine& engine, const askisi::CommandLine& cl, std::string& error) {
    askisi::PlayerOptions options;
    options.width = cl.width;
    options.height = cl.height;
    return askisi::RunSdlPlayer(engine, options, &error);
  };
  backends.shot = [](askisi::Engine& engine, const askisi::CommandLine& cl, const std::string& path) {
    std::string error;
    if (!askisi::RenderShot(engine, cl.width, cl.height, path, error) && error.empty())
      error = "nothing was written";
    return error;
  };
#endif
  return askisi::RunAskisi(args, backends, std::cout, std::cerr);
}
