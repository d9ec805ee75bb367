// The sound device opened and closed off the caller's thread (SDL's dummy audio driver): what a
// scene asks for before the device is up, running silent when there is none, and a closing that
// hands the device on to the next opener.
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SdlAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace askisi;

namespace {

SoundClipRef Clip(const std::string& relative, float length) {
  auto c = std::make_shared<SoundClip>();
  c->path = relative;
  c->file = std::string(ASKISI_SOURCE_DIR) + "/content/common/sounds/" + relative;
  c->name = relative;
  c->length = length;
  return c;
}

// Holds a background open back until Release.
class Gate {
 public:
  std::function<void()> Wait() {
    return [this] {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return open_; });
    };
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Steps the engine until the output is open (the open itself is quick on the dummy driver; the
// bound only keeps a broken open from hanging the test).
bool StepUntilOpen(Engine& engine, SdlAudioOutput& out) {
  for (int i = 0; i < 500 && !out.IsOpen(); ++i) {
    out.Poll();
    engine.Step(0.01f);
    SDL_Delay(10);
  }
  out.Poll();
  return out.IsOpen();
}

class SdlAudioBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    AudioOutput::SetCurrent(nullptr);
    SdlAudioOutput::WaitForBackgroundClose();
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(SdlAudioBackgroundTest, BeforeTheDeviceIsUpAClickIsDroppedAndMusicStartsOnceItIs) {
  Engine engine;
  SdlAudioOutput out;
  Gate gate;
  out.OpenInBackground(gate.Wait());
  AudioOutput::SetCurrent(&out);

  SceneObject* o = engine.CreateObject("Music");
  auto* music = o->AddComponent<AudioSource>();
  music->clip = Clip("music/loop.ogg", 0);
  music->loop = true;
  music->Play();
  auto* word = engine.CreateObject("Word")->AddComponent<AudioSource>();
  word->clip = Clip("effects/correct.wav", 0.2f);
  word->Play();
  music->PlayOneShot(Clip("effects/click.wav", 0.1f));
  for (int i = 0; i < 3; ++i)
    engine.Step(0.05f);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_TRUE(music->playing) << "the music is still meant to play";
  EXPECT_EQ(music->playCount, 2) << "the dropped one-shot still counts as played";

  gate.Release();
  ASSERT_TRUE(StepUntilOpen(engine, out));
  engine.Step(0.05f);
  // Only the music sounds: the word and the click were asked for before there was a device.
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(music->playing);
  word->Play();
  EXPECT_EQ(Mix_Playing(-1), 2) << "once open, a play is heard at once";
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  out.CloseInBackground();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(AudioOutput::Current(), nullptr);
}

TEST_F(SdlAudioBackgroundTest, WithoutADeviceTheWarningComesOnTheCallersThreadOnce) {
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOutput out;
  out.OpenInBackground();
  out.FinishOpening();
  out.Poll();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "silent"));
  EXPECT_EQ(out.Play(*Clip("effects/click.wav", 0.1f), 1, false), -1);
  out.PlayOneShot(*Clip("effects/click.wav", 0.1f), 1);
  out.CloseInBackground();
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(SdlAudioBackgroundTest, AClosingHandedOffLeavesSdlReadyForTheNextDevice) {
  // Each output's closing runs on the closer while the next output opens; SDL's audio comes up
  // cleanly each time, and after the last closing nothing of it is left set up.
  for (int round = 0; round < 3; ++round) {
    SdlAudioOutput out;
    out.OpenInBackground();
    out.FinishOpening();
    ASSERT_TRUE(out.IsOpen()) << "round " << round << ": " << SDL_GetError();
    int voice = out.Play(*Clip("music/loop.ogg", 0), 1, true);
    EXPECT_TRUE(out.IsPlaying(voice));
    out.CloseInBackground();
    EXPECT_FALSE(out.IsPlaying(voice)) << "stopped at once, before the device is gone";
  }
  SdlAudioOutput::WaitForBackgroundClose();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  SdlAudioOutput sync;
  EXPECT_TRUE(sync.Open()) << "the plain open still works after handed-off closings";
  sync.Close();
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
