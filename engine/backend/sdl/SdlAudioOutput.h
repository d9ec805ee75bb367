// SdlAudioOutput: sound through SDL_mixer. Clips load once per file; one-shots take a free
// channel; voices (music, a source's clip) keep theirs until stopped or finished.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"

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
  bool IsOpen() const { return open_; }

  void PlayOneShot(const SoundClip& clip, float volume) override;
  int Play(const SoundClip& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;

  size_t CachedClips() const { return chunks_.size(); }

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

  bool open_ = false;
  bool initialisedAudio_ = false;
  bool warnedSilent_ = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  // Per channel, the voice id that last started on it (0: a one-shot), so an old id never
  // controls a newer sound that took over the channel.
  std::vector<int> channelVoice_;
  int nextVoice_ = 1;
};

}  // namespace askisi
