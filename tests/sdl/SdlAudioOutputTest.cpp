// Sound through SDL_mixer on SDL's dummy audio driver: voices, one-shots, the clip cache, and
// running silent without a device.
#include "engine/backend/sdl/SdlAudioOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace askisi;

namespace {

const std::string kSounds = std::string(ASKISI_SOURCE_DIR) + "/content/common/sounds";

// Only fills in strings and opens nothing, so a clip for a file that does not exist can be built
// like any other.
SoundClip Clip(const std::string& relative) {
  SoundClip c;
  c.path = relative;
  c.file = kSounds + "/" + relative;
  c.name = relative;
  return c;
}

class SdlAudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    // SDL reads this variable when audio starts, so it must be set before Open. The final 1
    // overwrites a value already in the environment, and lets a test put in its own driver later.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioOutputTest, VoicesPlayStopAndNeverControlALaterSound) {
  SdlAudioOutput out;
  ASSERT_TRUE(out.Open()) << SDL_GetError();
  SoundClip music = Clip("music/loop.ogg"), word = Clip("effects/correct.wav");
  // Looped, so the voice cannot run out by itself and only Stop explains the later false.
  int a = out.Play(music, 0.5f, true);
  ASSERT_GE(a, 0);
  EXPECT_TRUE(out.IsPlaying(a));
  out.SetVolume(a, 0.2f);
  EXPECT_TRUE(out.IsPlaying(a));
  out.Stop(a);
  EXPECT_FALSE(out.IsPlaying(a));

  // The next sound may take the same channel; the old voice id must not reach it.
  int b = out.Play(word, 1.0f, true);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  out.Stop(a);
  EXPECT_TRUE(out.IsPlaying(b));
  out.PlayOneShot(word, 1.0f);
  EXPECT_TRUE(out.IsPlaying(b));
  // Three sounds were started from two files: the loop once, and the word by both Play and
  // PlayOneShot.
  EXPECT_EQ(out.CachedClips(), 2u);  // each file loaded once
  out.Stop(b);
  EXPECT_FALSE(out.IsPlaying(b));
  // -1 is what Play returns on failure, so a caller may ask about it without checking first.
  EXPECT_FALSE(out.IsPlaying(-1));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(SdlAudioOutputTest, AShortClipEndsByItself) {
  SdlAudioOutput out;
  ASSERT_TRUE(out.Open());
  int v = out.Play(Clip("effects/click.wav"), 1.0f, false);
  ASSERT_GE(v, 0);
  EXPECT_TRUE(out.IsPlaying(v));
  Uint32 start = SDL_GetTicks();
  // The five-second limit keeps a voice that does not end from hanging the test; the check after
  // the loop then fails.
  while (out.IsPlaying(v) && SDL_GetTicks() - start < 5000)
    SDL_Delay(10);
  EXPECT_FALSE(out.IsPlaying(v));
}

TEST_F(SdlAudioOutputTest, AMissingFileIsLoggedOnceAndPlaysNothing) {
  SdlAudioOutput out;
  ASSERT_TRUE(out.Open());
  SoundClip missing = Clip("effects/no-such-sound.wav");
  EXPECT_EQ(out.Play(missing, 1, false), -1);
  out.PlayOneShot(missing, 1);
  EXPECT_EQ(out.Play(missing, 1, true), -1);
  // Three attempts through both calls, looped and not, share one logged error.
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "no-such-sound.wav"));
}

TEST_F(SdlAudioOutputTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOutput out;
  EXPECT_FALSE(out.Open());
  EXPECT_FALSE(out.Open());
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "silent"));
  // With no device, playing fails quietly: no Error is logged for the clip.
  EXPECT_EQ(out.Play(Clip("effects/click.wav"), 1, false), -1);
  out.PlayOneShot(Clip("effects/click.wav"), 1);
  EXPECT_FALSE(out.IsPlaying(1));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(SdlAudioOutputTest, ALSAFindingNoCardPrintsNothingOfItsOwn) {
  // ALSA writes each failed step of its device search to stderr; the one warning is what a
  // player on a machine without a sound card should see.
  SDL_setenv("SDL_AUDIODRIVER", "alsa", 1);
  std::FILE* captured = std::tmpfile();
  ASSERT_TRUE(captured);
  std::fflush(stderr);
  // Keeps the real stderr open under a second descriptor so it can be put back. Switching the
  // descriptor itself also catches what a library writes.
  int saved = dup(fileno(stderr));
  dup2(fileno(captured), fileno(stderr));
  bool opened = false;
  {
    // The inner scope destroys the output while stderr is still redirected, so messages from
    // closing are captured too.
    SdlAudioOutput out;
    opened = out.Open();
  }
  // Text still buffered must go to the capture file before stderr is switched back.
  std::fflush(stderr);
  dup2(saved, fileno(stderr));
  close(saved);
  std::string text;
  std::rewind(captured);
  // An int holds EOF apart from the 256 byte values.
  for (int c; (c = std::fgetc(captured)) != EOF;)
    text += static_cast<char>(c);
  std::fclose(captured);
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  // A machine with a sound card may open the device, so the warning is required only after a
  // failure.
  if (!opened) {
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  }
}

}  // namespace
