// SdlAudioOutput: sound through SDL_mixer. Clips load once per file; one-shots take a free
// channel; voices (music, a source's clip) keep theirs until stopped or finished. The player
// opens the device on a thread of its own and closes it on another, so neither waits. In the
// browser a sound whose file is still downloading waits for it (PendingSounds) and starts from Poll.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/PendingSounds.h"

struct Mix_Chunk;

namespace askisi {

class SdlAudioOutput : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the audio device. Without one it returns false and logs, once, that the game runs
  // silent; every play then does nothing.
  bool Open();
  void Close();
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }

  // Starts opening the device on a thread of its own and returns at once. Until the device is
  // open every play is dropped (Play returns -1, a one-shot is not kept for later); a looping
  // source asks again each frame, so music starts as soon as the device is up. `beforeOpen`,
  // when given, runs on that thread first (tests hold the open back with it). Call it once SDL's
  // other subsystems are set up: the two threads must not initialise SDL parts at the same time.
  void OpenInBackground(std::function<void()> beforeOpen = {});
  // On the caller's thread, once a background open has ended: logs, once, why there is no sound.
  // Also starts the waiting sounds whose files have come. Cheap enough to call every frame.
  void Poll();
  // Waits for a background open to end (at once when none is under way).
  void FinishOpening();
  // Whether Poll has work coming without anyone asking: an open under way, or sounds waiting for
  // their files (a player that sleeps between frames still polls while this holds).
  bool Awaiting() const { return opening_.load(std::memory_order_acquire) || !pending_.Empty(); }
  // Stops every sound now and hands the device's closing (which waits for SDL's audio threads)
  // to a thread of its own; nothing here waits for it. The next Open, OpenInBackground or
  // WaitForBackgroundClose waits for it first, so SDL is never set up and torn down at once.
  void CloseInBackground();
  // Whether this output holds SDL's audio subsystem (opened, or tried and left set up).
  bool HoldsAudio() const { return initialisedAudio_; }
  // Waits until a closing handed off by CloseInBackground has ended.
  static void WaitForBackgroundClose();

  void PlayOneShot(const SoundClip& clip, float volume) override;
  int Play(const SoundClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;

  size_t CachedClips() const { return chunks_.size(); }

  // Every channel is mixed at this part of its volume, so that two clips at full scale (the
  // music and a loud effect) add up without clipping; the mix is then brought back up by the
  // limiter, which lowers its gain only where the sum would pass full scale.
  static constexpr float kHeadroom = 0.5f;
  // The limiter over a buffer of 16-bit samples, in place: each sample times a gain that rises
  // back towards 1 / kHeadroom after a loud stretch and drops at once where the sum would pass
  // full scale. `gain` carries from one buffer to the next.
  static void Limit(int16_t* samples, size_t count, float& gain);

  // Decoders of whole WAV and OGG files for the content checker, without a sound device: the
  // first use opens SDL_mixer on SDL's dummy driver, which stays open until the last copy of the
  // function is gone. Each call returns "" when the file decodes, else why not.
  static std::function<std::string(const std::string& file)> MakeFileChecker();

 private:
  // The loaded samples of a clip (nullptr when its file failed, logged once).
  Mix_Chunk* Chunk(const SoundClip& clip);
  // The channel a live voice plays on, -1 when it has ended or been replaced.
  int ChannelOf(int voice) const;
  int Start(const SoundClip& clip, float volume, bool loop);
  // Whether the clip's file is still on its way (only ever in the browser); such plays wait.
  bool Downloading(const SoundClip& clip) const;
  void SettlePending();
  // Sets SDL's audio and the mixer up; "" when the device is open, else why not. With
  // `keepOnFailure` a failed device leaves the audio subsystem set up (closing it waits for SDL's
  // device-watching thread, which is the closer's work, not the opener's).
  std::string OpenDevice(bool keepOnFailure);
  void WarnSilent(const std::string& why);

  std::atomic<bool> open_{false};
  std::atomic<bool> opening_{false};  // a background open is under way
  bool initialisedAudio_ = false;
  bool warnedSilent_ = false;
  std::string failure_;  // why the background open failed, written before opening_ is cleared
  std::thread opener_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  PendingSounds pending_;
  // Per channel, the voice id that last started on it (0: a one-shot), so an old id never
  // controls a newer sound that took over the channel.
  std::vector<int> channelVoice_;
  int nextVoice_ = 1;
};

}  // namespace askisi
