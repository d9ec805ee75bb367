// The backend's entry points: offscreen shots and the windowed player's frame loop.
#include "engine/backend/sdl/SdlBackend.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/SdlAudioOutput.h"
#include "engine/backend/sdl/SdlEventMapper.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInputField.h"

namespace askisi {
namespace {
std::vector<std::string> FontDirectories(const std::vector<std::string>& first) {
  std::vector<std::string> dirs = first;
  for (auto& d : DefaultFontDirectories())
    dirs.push_back(d);
  return dirs;
}

bool AnyFieldFocused() {
  for (Selectable* s : std::vector<Selectable*>(Selectable::All()))
    if (auto* f = dynamic_cast<TextInputField*>(s); f && f->focused) return true;
  return false;
}
}  // namespace

std::vector<std::string> DefaultFontDirectories() {
  std::vector<std::string> dirs{"content/common/fonts"};
  if (char* base = SDL_GetBasePath()) {
    // The executable sits in the build tree (build/app/) or beside an installed content folder.
    std::string b = base;
    SDL_free(base);
    for (const char* up : {"", "../", "../../"})
      dirs.push_back(b + up + "content/common/fonts");
  }
  dirs.push_back("/usr/share/fonts/truetype/dejavu");
  return dirs;
}

bool RenderShot(Engine& engine, int width, int height, const std::string& pngPath, std::string& error,
                const std::vector<std::string>& fontDirectories) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error =
        "the shot size " + std::to_string(width) + "x" + std::to_string(height) + " is not a picture size";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("cannot make a picture to draw on: ") + SDL_GetError();
    return false;
  }
  // A software renderer on a surface needs no display and no video driver.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("cannot draw offscreen: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  Vec2 screen = engine.screenSize;
  engine.screenSize = {static_cast<float>(width), static_cast<float>(height)};
  {
    SdlRenderer draw(renderer, FontDirectories(fontDirectories));
    draw.Draw(engine);
    SDL_RenderFlush(renderer);
  }
  bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
  if (!ok) error = "cannot write " + pngPath + ": " + IMG_GetError();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  engine.screenSize = screen;
  engine.RunLayout();
  return ok;
}

int RunSdlPlayer(Engine& engine, const PlayerOptions& options, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error)
      *error = message;
    else
      std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  };
  const std::string noDisplay =
      "; `askisi shot --content DIR --start SCENE --out FILE.png` renders a scene offscreen";
#if defined(__linux__) && !defined(__ANDROID__)
  // With neither variable there is nothing to connect to, and letting SDL probe anyway makes the
  // Wayland client library print a line of its own (about XDG_RUNTIME_DIR) before ours.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
    return fail("askisi play: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" +
                noDisplay);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("askisi play: no display to open a window on (") + SDL_GetError() + ")" +
                noDisplay);
  // With no display SDL quietly falls back to a driver that shows nothing; a player nobody can
  // see is no use unless that driver was asked for (tests do).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    return fail("askisi play: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not usable)" +
                noDisplay);
  }
  bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::string why = SDL_GetError();
    SDL_Quit();
    return fail("askisi play: cannot open a window (" + why + ")" + noDisplay);
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return fail("askisi play: cannot draw in the window (" + why + ")");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  bool paced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

  SdlAudioOutput audio;
  if (options.sound && audio.Open()) AudioOutput::SetCurrent(&audio);
  {
    SdlRenderer draw(renderer, FontDirectories(options.fontDirectories));
    SdlEventMapper events;
    // A phone shows its keyboard while text input is on; a desktop can leave it on throughout.
    bool screenKeyboard = SDL_HasScreenKeyboardSupport();
    if (!screenKeyboard) SDL_StartTextInput();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    for (int frame = 0; running; ++frame) {
      Uint64 now = SDL_GetPerformanceCounter();
      float delta = frame == 0 ? 0.0f : static_cast<float>(now - last) / static_cast<float>(frequency);
      last = now;
      int ww = 0, wh = 0, pw = 0, ph = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GetRendererOutputSize(renderer, &pw, &ph);
      events.SetSizes(ww, wh, pw, ph);
      engine.screenSize = {static_cast<float>(pw), static_cast<float>(ph)};
      events.BeginFrame(engine.input);
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (!events.Handle(e, engine.input)) running = false;
      if (!running) break;
      engine.Step(delta);
      if (options.afterStep) options.afterStep(engine);
      if (screenKeyboard) {
        bool typing = AnyFieldFocused();
        if (typing != (SDL_IsTextInputActive() == SDL_TRUE))
          typing ? SDL_StartTextInput() : SDL_StopTextInput();
      }
      draw.showSelection = events.NavigatingByKeys();
      draw.Draw(engine);
      SDL_RenderPresent(renderer);
      if (!paced) {
        // Without vsync, about 60 frames a second is plenty and spares a phone's battery.
        Uint64 spent = (SDL_GetPerformanceCounter() - now) * 1000 / frequency;
        if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
      }
      if (options.maxFrames > 0 && frame + 1 >= options.maxFrames) running = false;
    }
    if (!screenKeyboard) SDL_StopTextInput();
    events.CloseControllers();
  }
  audio.Close();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_Quit();
  return 0;
}

}  // namespace askisi
