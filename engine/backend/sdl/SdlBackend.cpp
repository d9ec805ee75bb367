// The backend's entry points: offscreen shots and the windowed player's frame loop.
#include "engine/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "engine/backend/sdl/FrameGate.h"
#include "engine/backend/sdl/PlayerFileOffer.h"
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
// The windowed player's state and one frame of its loop.
class PlayerLoop {
 public:
  PlayerLoop(Engine& engine, const PlayerOptions& options, SDL_Window* window, SDL_Renderer* renderer,
             bool pads)
      : engine_(engine), options_(options), window_(window), renderer_(renderer), pads_(pads) {
    if (options_.maxFrames > 0) options_.drawOnlyChanges = false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    paced_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
#if defined(__EMSCRIPTEN__)
    // requestAnimationFrame paces a browser's frames whatever the renderer says.
    paced_ = true;
#endif
    draw_ = std::make_unique<SdlRenderer>(renderer, FontDirectories(options.fontDirectories));
    // A phone shows its keyboard while text input is on; a desktop can leave it on throughout.
    screenKeyboard_ = SDL_HasScreenKeyboardSupport();
    if (!screenKeyboard_) SDL_StartTextInput();
    frequency_ = SDL_GetPerformanceFrequency();
    last_ = SDL_GetPerformanceCounter();
    // The sound device opens beside the first frames, never before them: finding none can take
    // a while (a driver probing for cards). Everything else of SDL is set up by now, as the
    // opener needs. Until it is open plays are dropped; music that should be on starts then.
    if (options.sound) {
      audio_.OpenInBackground();
      AudioOutput::SetCurrent(&audio_);
    }
  }
  ~PlayerLoop() {
    if (options_.printTimings) PrintTimings();
    if (!screenKeyboard_) SDL_StopTextInput();
    events_.CloseControllers();
    draw_.reset();
    if (AudioOutput::Current() == &audio_) AudioOutput::SetCurrent(nullptr);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // The window is gone; SDL's parts are taken down one thread at a time: the opener (usually
    // long done) first, then the rest here, then the sound device on a closer thread of its own,
    // whose wait for SDL's audio threads nobody sees.
    audio_.FinishOpening();
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audio_.HoldsAudio()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      audio_.CloseInBackground();
    } else {
      SDL_Quit();
    }
  }
  PlayerLoop(const PlayerLoop&) = delete;
  PlayerLoop& operator=(const PlayerLoop&) = delete;

  // Input, one engine step and drawing; false once the player should end. `slept`: seconds
  // waited on purpose since the last frame (see Sleep).
  bool Frame(float slept = 0) {
    Uint64 now = SDL_GetPerformanceCounter();
    float delta = frame_ == 0 ? 0.0f : static_cast<float>(now - last_) / static_cast<float>(frequency_);
    last_ = now;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    events_.SetSizes(ww, wh, pw, ph);
    engine_.screenSize = {static_cast<float>(pw), static_cast<float>(ph)};
    events_.BeginFrame(engine_.input);
    SDL_Event e;
    bool input = false, windowAsked = false;
    while (SDL_PollEvent(&e)) {
      input = true;
      windowAsked = windowAsked || e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
                    e.type == SDL_RENDER_DEVICE_RESET;
      if (!events_.Handle(e, engine_.input)) return false;
    }
    audio_.Poll();
    engine_.Step(delta, slept);
    if (options_.afterStep) options_.afterStep(engine_);
    bool typing = AnyFieldFocused();
    if (screenKeyboard_ && typing != (SDL_IsTextInputActive() == SDL_TRUE))
      typing ? SDL_StartTextInput() : SDL_StopTextInput();
    if (typing != typing_ && options_.onTyping) options_.onTyping(typing);
    typing_ = typing;
    draw_->showSelection = events_.NavigatingByKeys();
    bool present = true;
    if (options_.drawOnlyChanges)
      present = gate_.Draw(*draw_, engine_, windowAsked);
    else
      draw_->Draw(engine_);
    // Nothing changes the scene from here to the next step, so that step can use this layout.
    engine_.KeepLayout();
    if (present) SDL_RenderPresent(renderer_);
    // An unpresented frame does not wait for vsync, so it is paced as if there were none.
    if ((!paced_ || !present) && options_.pace) {
      // Without vsync, 60 frames a second is plenty and spares a phone's battery: what is left of
      // the frame's time is slept, to the whole millisecond SDL_Delay can wait, never beyond it.
      constexpr Uint64 kFrameTargetMicros = 1'000'000 / 60;
      const Uint64 spentMicros = (SDL_GetPerformanceCounter() - now) * 1'000'000 / frequency_;
      if (spentMicros < kFrameTargetMicros)
        SDL_Delay(static_cast<Uint32>((kFrameTargetMicros - spentMicros) / 1000));
    }
    ++frame_;
    if (options_.printTimings) {
      auto end = std::chrono::steady_clock::now();
      if (frame_ == 1) {
        firstFrameMs_ = Ms(end - options_.started);
        firstFrameAt_ = end;
        firstFrameCpuMs_ = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
      } else
        frameMs_.push_back(Ms(end - lastEnd_));
      lastEnd_ = end;
    }
    if (options_.afterFrame) options_.afterFrame(frame_);
    sleep_ = options_.drawOnlyChanges && gate_.MaySleep(input) ? gate_.Sleep(input, Quiet()) : 0;
    return !(options_.maxFrames > 0 && frame_ >= options_.maxFrames);
  }

  // How long the loop may wait for input before the next frame (0: none): nothing on screen changed
  // for a few frames and nothing is due.
  double SleepBeforeNextFrame() const {
    return sleep_;
  }

#if !defined(__EMSCRIPTEN__)
  // Waits up to `seconds` for an event (not taken from the queue); returns the seconds waited.
  // A sleep is cut to a second at most, so that a pad plugged in meanwhile is found.
  float Sleep(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ms = std::min(seconds, 1.0) * 1000.0;
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(ms))));
    const double waited =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency_);
    // Only the time the engine said was free counts whole on its clock (Engine::Step).
    return static_cast<float>(std::min(waited, seconds));
  }
#endif

 private:
  // The engine's quiet time, cut short by what the backend and the app wait for.
  double Quiet() const {
    double quiet = engine_.QuietFor();
    // The sound device opening, a sound or picture downloading: each comes with no event.
    if (audio_.Awaiting() || draw_->LastFrameWaited()) quiet = std::min(quiet, 0.05);
    if (options_.wakeEvery > 0) quiet = std::min(quiet, options_.wakeEvery);
    return quiet;
  }

  static double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
  // Frame times are from one presented frame to the next, so they hold everything a frame costs
  // (input, step, drawing, presenting); the first frame is the start-up's and is reported apart.
  void PrintTimings() {
    std::vector<double> ms = frameMs_;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
      return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))];
    };
    double sum = 0;
    for (double m : ms)
      sum += m;
    // The process's CPU time (every thread) over the time since the first frame, in % of one core.
    const double cpuMs = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    const double wallMs = Ms(std::chrono::steady_clock::now() - firstFrameAt_);
    const double cpuPercent = wallMs > 0 ? 100.0 * (cpuMs - firstFrameCpuMs_) / wallMs : 0.0;
    std::printf(
        "askisi frames=%d min_ms=%.3f median_ms=%.3f p99_ms=%.3f mean_ms=%.3f first_frame_ms=%.1f "
        "presented=%d cpu_percent=%.2f\n",
        frame_, at(0), at(0.5), at(0.99), ms.empty() ? 0.0 : sum / ms.size(), firstFrameMs_,
        options_.drawOnlyChanges ? gate_.Presented() : frame_, cpuPercent);
    std::fflush(stdout);
  }

  Engine& engine_;
  PlayerOptions options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool pads_;
  bool paced_ = false;
  bool screenKeyboard_ = false;
  bool typing_ = false;
  SdlAudioOutput audio_;
  std::unique_ptr<SdlRenderer> draw_;
  SdlEventMapper events_;
  Uint64 frequency_ = 1;
  Uint64 last_ = 0;
  int frame_ = 0;
  std::chrono::steady_clock::time_point lastEnd_, firstFrameAt_;
  double firstFrameCpuMs_ = 0;
  FrameGate gate_;
  double sleep_ = 0;
  std::vector<double> frameMs_;
  double firstFrameMs_ = 0;
};

#if defined(__EMSCRIPTEN__)
// A page's sleep: the animation-frame loop is paused (the browser then runs nothing of ours) and
// resumed by the first event SDL queues (a tap, a key, a resize, a typed text) or by a timer at the
// engine's next due time.
struct WebSleep {
  PlayerLoop* loop = nullptr;
  bool asleep = false;
  long timer = 0;
  double since = 0;  // performance.now() at the start of the sleep
  double planned = 0;

  static void Frame(void* p) {
    auto* self = static_cast<WebSleep*>(p);
    float slept = self->slept_;
    self->slept_ = 0;
    self->loop->Frame(slept);
    const double sleep = self->loop->SleepBeforeNextFrame();
    if (sleep > 0) self->Start(sleep);
  }
  void Start(double seconds) {
    asleep = true;
    since = emscripten_get_now();
    planned = seconds;
    emscripten_pause_main_loop();
    if (std::isfinite(seconds)) timer = emscripten_set_timeout(&WebSleep::OnTimer, seconds * 1000.0, this);
  }
  void Wake() {
    if (!asleep) return;
    // The page stopped the game for good (another tab took the store over).
    if (EM_ASM_INT({ return Module.askisiStopped ? 1 : 0; })) return;
    asleep = false;
    if (timer) emscripten_clear_timeout(timer);
    timer = 0;
    slept_ = static_cast<float>(std::min(planned, (emscripten_get_now() - since) / 1000.0));
    emscripten_resume_main_loop();
  }
  static void OnTimer(void* p) {
    auto* self = static_cast<WebSleep*>(p);
    self->timer = 0;
    self->Wake();
  }
  static int OnEvent(void* p, SDL_Event*) {
    static_cast<WebSleep*>(p)->Wake();
    return 0;
  }

 private:
  float slept_ = 0;
};
WebSleep& Sleeper() {
  static WebSleep sleeper;
  return sleeper;
}
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
// The page calls this after each of its calls into the game (see askisi-pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void askisi_wake() {
  Sleeper().Wake();
}
#endif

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
  // The dyslexia-friendly family the appearance offers (Debian's fonts-opendyslexic), Latin only,
  // and the reading family with Greek letters (Debian's fonts-sil-gentiumplus).
  dirs.push_back("/usr/share/fonts/opentype/opendyslexic");
  dirs.push_back("/usr/share/fonts/truetype/gentiumplus");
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
  // A previous player's sound device may still be closing; SDL is set up only after it is.
  SdlAudioOutput::WaitForBackgroundClose();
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
  // A file the game offers (an export) goes where the person at the window looks for it.
  InstallPlayerFileOffer();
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
  // Everything the frames share lives in one object on the heap: on the desktop the loop below runs
  // it to the end; in a browser the page calls it once per animation frame after this returns.
  auto loop = std::make_unique<PlayerLoop>(engine, options, window, renderer, pads);
#if defined(__EMSCRIPTEN__)
  // The browser owns the loop: one frame per requestAnimationFrame (vsync-paced by the browser).
  // Nothing is torn down, a page ends by being closed; the engine must outlive this call.
  WebSleep& sleeper = Sleeper();
  sleeper.loop = loop.release();
  SDL_AddEventWatch(&WebSleep::OnEvent, &sleeper);
  emscripten_set_main_loop_arg(&WebSleep::Frame, &sleeper, 0, 0);
  return 0;
#else
  float slept = 0;
  while (loop->Frame(slept)) {
    const double sleep = loop->SleepBeforeNextFrame();
    slept = sleep > 0 ? loop->Sleep(sleep) : 0;
  }
  return 0;
#endif
}

void QueueTypedText(const std::string& utf8) {
  // An SDL text event holds at most 31 bytes; longer text goes in pieces cut between characters.
  size_t at = 0;
  while (at < utf8.size()) {
    size_t end = std::min(utf8.size(), at + sizeof(SDL_TextInputEvent::text) - 1);
    while (end > at && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
      --end;
    if (end == at) break;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    utf8.copy(e.text.text, end - at, at);
    SDL_PushEvent(&e);
    at = end;
  }
}

void QueueKeyTap(TypedKey key) {
  SDL_Keycode code = key == TypedKey::Backspace ? SDLK_BACKSPACE : SDLK_RETURN;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    SDL_PushEvent(&e);
  }
}

}  // namespace askisi
