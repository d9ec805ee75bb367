// Playing clips through SDL_mixer channels.
#include "engine/backend/sdl/SdlAudioOutput.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace askisi {
namespace {
constexpr int kChannels = 32;  // enough for music, a few voices and bursts of effects

int MixVolume(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

bool SdlAudioOutput::Open() {
  if (open_) return true;
  auto silent = [&](const std::string& why) {
    if (!warnedSilent_) Log::Warning("No sound: " + why + "; the game runs silent");
    warnedSilent_ = true;
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return silent(std::string("no audio device (") + SDL_GetError() + ")");
  initialisedAudio_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
    return silent(std::string("the audio device cannot be opened (") + Mix_GetError() + ")");
  }
  int channels = Mix_AllocateChannels(kChannels);
  channelVoice_.assign(static_cast<size_t>(channels), 0);
  open_ = true;
  return true;
}

void SdlAudioOutput::Close() {
  if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    open_ = false;
  }
  if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  initialisedAudio_ = false;
}

Mix_Chunk* SdlAudioOutput::Chunk(const SoundClip& clip) {
  const std::string& file = clip.file.empty() ? clip.path : clip.file;
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
  if (!chunk)
    Log::Error("Cannot load the sound " + (file.empty() ? clip.name : file) + ": " +
               (file.empty() ? std::string("it has no file") : std::string(Mix_GetError())));
  chunks_.emplace(file, chunk);
  return chunk;
}

int SdlAudioOutput::Start(const SoundClip& clip, float volume, bool loop) {
  if (!open_) return -1;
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
  int channel = Start(clip, volume, false);
  if (channel >= 0) channelVoice_[static_cast<size_t>(channel)] = 0;
}

int SdlAudioOutput::Play(const SoundClip& clip, float volume, bool loop) {
  int channel = Start(clip, volume, loop);
  if (channel < 0) return -1;
  int voice = nextVoice_++;
  channelVoice_[static_cast<size_t>(channel)] = voice;
  return voice;
}

int SdlAudioOutput::ChannelOf(int voice) const {
  if (!open_ || voice <= 0) return -1;
  for (size_t c = 0; c < channelVoice_.size(); ++c)
    if (channelVoice_[c] == voice) return static_cast<int>(c);
  return -1;
}

void SdlAudioOutput::Stop(int voice) {
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelVoice_[static_cast<size_t>(channel)] = 0;
}

void SdlAudioOutput::SetVolume(int voice, float volume) {
  int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlAudioOutput::IsPlaying(int voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace askisi
