// Playing clips through SDL_mixer channels.
#include "engine/backend/sdl/SdlAudioOutput.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/backend/sdl/WebSoundFiles.h"
#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define ASKISI_QUIET_ALSA 1
#endif

namespace askisi {
namespace {
constexpr int kChannels = 32;  // enough for music, a few voices and bursts of effects

#if ASKISI_QUIET_ALSA
// ALSA writes every step of a failed device search to stderr (a dozen "ALSA lib ..." lines on a
// machine with no sound card); what failed is in SDL's error, which the one warning quotes. The
// handler is set in the library SDL itself loads: dlopen shares the one loaded copy.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaOnce() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);  // kept loaded, as SDL keeps it
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&IgnoreAlsaError);
}
// The opener's thread and the caller's may both get here.
void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, QuietAlsaOnce);
}
#else
void QuietAlsa() {}
#endif

#if defined(__SANITIZE_ADDRESS__)
// The sound libraries SDL loads keep allocations past their unloading, which the leak checker
// (sanitizer builds) reports without a name; on the threads that only open and close the device
// they are not counted, as the player's own runs under the tests are not.
using SoundLibraryAllocations = __lsan::ScopedDisabler;
#else
struct SoundLibraryAllocations {
  SoundLibraryAllocations() {}
};
#endif

double Seconds() {
  return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

int MixVolume(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * SdlAudioOutput::kHeadroom * MIX_MAX_VOLUME + 0.5f);
}

// The limiter's gain, carried from buffer to buffer; the device's callback is its only user.
float limiterGain = 1 / SdlAudioOutput::kHeadroom;

void LimitMix(void*, Uint8* stream, int len) {
  SdlAudioOutput::Limit(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2, limiterGain);
}

// The closing handed off by the last CloseInBackground. Never destroyed: the end of the process
// neither waits for a closing still under way nor aborts on its unjoined thread.
struct Closer {
  std::mutex mutex;
  std::thread thread;
};
Closer& TheCloser() {
  static Closer* closer = new Closer;
  return *closer;
}
}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

void SdlAudioOutput::WaitForBackgroundClose() {
  Closer& c = TheCloser();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.thread.joinable()) c.thread.join();
}

void SdlAudioOutput::WarnSilent(const std::string& why) {
  if (!warnedSilent_) Log::Warning("No sound: " + why + "; the game runs silent");
  warnedSilent_ = true;
}

std::string SdlAudioOutput::OpenDevice(bool keepOnFailure) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio device (") + SDL_GetError() + ")";
  initialisedAudio_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = std::string("the audio device cannot be opened (") + Mix_GetError() + ")";
    if (!keepOnFailure) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialisedAudio_ = false;
    }
    return why;
  }
  int channels = Mix_AllocateChannels(kChannels);
  channelVoice_.assign(static_cast<size_t>(channels), 0);
  // The device was asked for 16-bit samples (MIX_DEFAULT_FORMAT); the limiter reads those.
  int frequency = 0, outChannels = 0;
  Uint16 format = 0;
  limiterGain = 1 / kHeadroom;
  if (Mix_QuerySpec(&frequency, &format, &outChannels) != 0 && format == AUDIO_S16SYS)
    Mix_SetPostMix(&LimitMix, nullptr);
  open_.store(true, std::memory_order_release);  // after the channels, which the caller then reads
  return "";
}

bool SdlAudioOutput::Open() {
  FinishOpening();
  if (IsOpen()) return true;
  WaitForBackgroundClose();
  if (initialisedAudio_) {  // a background open that failed left the subsystem up
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
  }
  std::string why = OpenDevice(false);
  if (why.empty()) return true;
  WarnSilent(why);
  return false;
}

void SdlAudioOutput::OpenInBackground(std::function<void()> beforeOpen) {
  if (IsOpen() || opener_.joinable() || initialisedAudio_) return;
#if defined(__EMSCRIPTEN__)
  // A page has no threads to spare, and a browser's sound opens without a wait.
  if (beforeOpen) beforeOpen();
  failure_ = OpenDevice(true);
  if (!failure_.empty()) WarnSilent(failure_);
  return;
#endif
  opening_.store(true, std::memory_order_release);
  opener_ = std::thread([this, beforeOpen = std::move(beforeOpen)] {
    SoundLibraryAllocations notCounted;
    if (beforeOpen) beforeOpen();
    WaitForBackgroundClose();
    failure_ = OpenDevice(true);
    opening_.store(false, std::memory_order_release);
  });
}

void SdlAudioOutput::Poll() {
  if (opener_.joinable() && !opening_.load(std::memory_order_acquire)) FinishOpening();
  if (!pending_.Empty() && IsOpen()) SettlePending();
}

void SdlAudioOutput::SettlePending() {
  pending_.Settle(
      Seconds(), [](const SoundClip& clip) { return WebSoundFileState(clip.file); },
      [this](const PendingSounds::Sound& s) {
        int channel = Start(s.clip, s.volume, s.loop);
        if (channel < 0) return;
        channelVoice_[static_cast<size_t>(channel)] = s.voice;
        NoteWebSoundStarted(s.clip.file, Seconds() - s.askedAt);
      },
      [this](const PendingSounds::Sound& s) { Chunk(s.clip); });  // logs why, once per file
}

bool SdlAudioOutput::Downloading(const SoundClip& clip) const {
  return !clip.file.empty() && !chunks_.contains(clip.file) &&
         WebSoundFileState(clip.file) == SoundFileState::downloading;
}

void SdlAudioOutput::FinishOpening() {
  if (!opener_.joinable()) return;
  opener_.join();
  if (!failure_.empty()) WarnSilent(failure_);
}

void SdlAudioOutput::CloseInBackground() {
  FinishOpening();
  if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
  const bool open = open_.exchange(false);
  const bool held = initialisedAudio_;
  std::vector<Mix_Chunk*> chunks;
  if (open) {
    Mix_HaltChannel(-1);  // silent from here, whenever the device itself goes
    for (auto& [file, chunk] : chunks_)
      if (chunk) chunks.push_back(chunk);
  }
  chunks_.clear();
  pending_.Clear();
  channelVoice_.clear();
  initialisedAudio_ = false;
  if (!held) return;
  auto close = [open, chunks = std::move(chunks)] {
    SoundLibraryAllocations notCounted;
    for (Mix_Chunk* chunk : chunks)
      Mix_FreeChunk(chunk);
    if (open) {
      Mix_CloseAudio();
      Mix_Quit();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  };
#if defined(__EMSCRIPTEN__)
  close();
#else
  Closer& c = TheCloser();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.thread.joinable()) c.thread.join();  // only ever one device; this one waited for that
  c.thread = std::thread(std::move(close));
#endif
}

void SdlAudioOutput::Close() {
  FinishOpening();
  if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    pending_.Clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
  }
  if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialisedAudio_ = false;
}

Mix_Chunk* SdlAudioOutput::Chunk(const SoundClip& clip) {
  // Only the file the content folder resolved is ever opened: a clip without one (its check
  // failed at load) plays nothing, whatever its content-relative path names. Such clips are
  // cached under a key no file can have, so each is reported once.
  const bool resolved = !clip.file.empty();
  const std::string key =
      resolved ? clip.file : std::string(1, '\0') + (clip.path.empty() ? clip.name : clip.path);
  auto it = chunks_.find(key);
  if (it != chunks_.end()) return it->second;
  // A file still downloading is asked again later; one whose download failed is never opened.
  std::string why = resolved ? "" : "it has no checked file";
  if (resolved) {
    SoundFileState state = WebSoundFileState(clip.file, &why);
    if (state == SoundFileState::downloading) return nullptr;
  }
  Mix_Chunk* chunk = resolved && why.empty() ? Mix_LoadWAV(clip.file.c_str()) : nullptr;
  if (!chunk)
    Log::Error("Cannot load the sound " +
               (resolved            ? clip.file
                : clip.path.empty() ? clip.name
                                    : clip.path) +
               ": " + (why.empty() ? std::string(Mix_GetError()) : why));
  chunks_.emplace(key, chunk);
  return chunk;
}

namespace {

// SDL_mixer open on the dummy driver for as long as it lives, to decode files with no device.
class DecodingMixer {
 public:
  DecodingMixer() {
    SdlAudioOutput::WaitForBackgroundClose();
    // The driver is chosen from the environment at initialisation; the caller's choice is put back.
    const char* previous = SDL_getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (previous)
      SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    if (!initialised_) {
      error_ = std::string("no audio decoder (") + SDL_GetError() + ")";
      return;
    }
    Mix_Init(MIX_INIT_OGG);
    open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (!open_) error_ = std::string("no audio decoder (") + Mix_GetError() + ")";
  }
  ~DecodingMixer() {
    if (open_) {
      Mix_CloseAudio();
      Mix_Quit();
    }
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  DecodingMixer(const DecodingMixer&) = delete;
  DecodingMixer& operator=(const DecodingMixer&) = delete;

  std::string Check(const std::string& file) {
    if (!open_) return error_;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) return std::string("it does not decode: ") + Mix_GetError();
    Mix_FreeChunk(chunk);
    return "";
  }

 private:
  bool initialised_ = false;
  bool open_ = false;
  std::string error_;
};

}  // namespace

std::function<std::string(const std::string& file)> SdlAudioOutput::MakeFileChecker() {
  auto mixer = std::make_shared<std::unique_ptr<DecodingMixer>>();
  return [mixer](const std::string& file) {
    if (!*mixer) *mixer = std::make_unique<DecodingMixer>();
    return (*mixer)->Check(file);
  };
}

void SdlAudioOutput::Limit(int16_t* samples, size_t count, float& gain) {
  constexpr float kMakeUp = 1 / kHeadroom, kCeiling = 32000;
  // Back up to the make-up gain in about a quarter of a second of 44.1 kHz stereo.
  constexpr float kRise = kMakeUp / (44100 * 2 / 4);
  // Blocks of 64 samples: the gain for a block is the lowest any of its samples needs, so a
  // peak is met by a gain that is already low at its first sample.
  for (size_t at = 0; at < count; at += 64) {
    size_t end = std::min(count, at + 64);
    int peak = 1;
    for (size_t i = at; i < end; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    float needed = std::min(kMakeUp, kCeiling / static_cast<float>(peak));
    if (gain > needed) gain = needed;
    for (size_t i = at; i < end; ++i) {
      float v = static_cast<float>(samples[i]) * gain;
      samples[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
      gain = std::min(needed, gain + kRise);
    }
  }
}

int SdlAudioOutput::Start(const SoundClip& clip, float volume, bool loop) {
  if (!IsOpen()) return -1;
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;  // every channel busy: the sound is dropped, the game goes on
  Mix_Volume(channel, MixVolume(volume));
  if (static_cast<size_t>(channel) >= channelVoice_.size())
    channelVoice_.resize(static_cast<size_t>(channel) + 1, 0);
  return channel;
}

void SdlAudioOutput::PlayOneShot(const SoundClip& clip, float volume) {
  if (IsOpen() && Downloading(clip)) {
    pending_.Add({clip, volume, false, 0, Seconds()});
    return;
  }
  int channel = Start(clip, volume, false);
  if (channel >= 0) channelVoice_[static_cast<size_t>(channel)] = 0;
}

int SdlAudioOutput::Play(const SoundClip& clip, float volume, bool loop) {
  if (IsOpen() && Downloading(clip)) {
    int voice = nextVoice_++;
    pending_.Add({clip, volume, loop, voice, Seconds()});
    return voice;
  }
  int channel = Start(clip, volume, loop);
  if (channel < 0) return -1;
  int voice = nextVoice_++;
  channelVoice_[static_cast<size_t>(channel)] = voice;
  return voice;
}

int SdlAudioOutput::ChannelOf(int voice) const {
  if (!IsOpen() || voice <= 0) return -1;
  for (size_t c = 0; c < channelVoice_.size(); ++c)
    if (channelVoice_[c] == voice) return static_cast<int>(c);
  return -1;
}

void SdlAudioOutput::Stop(int voice) {
  pending_.Cancel(voice);
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelVoice_[static_cast<size_t>(channel)] = 0;
}

void SdlAudioOutput::SetVolume(int voice, float volume) {
  pending_.SetVolume(voice, volume);
  int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlAudioOutput::IsPlaying(int voice) const {
  if (pending_.Waiting(voice, Seconds())) return true;
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace askisi
