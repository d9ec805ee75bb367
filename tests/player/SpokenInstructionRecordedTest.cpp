// The instruction's speaker button heard through the real sound path: the windowed player on SDL's
// offscreen video driver with its sound written to a file by SDL's disk audio driver. The music is
// stopped first, so what the recording holds is the spoken clip alone.
#if ASKISI_PLAYER_TESTS

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/runner/RunnerSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "game/matching/SpeakText.h"
#include "tests/player/SystemLibraryAllocations.h"
#include "tests/storage/TempDir.h"

namespace askisi::testing {
namespace {

namespace fs = std::filesystem;

// The root mean square of the recorded 16-bit samples from `fromSample` on.
double Rms(const fs::path& file, size_t fromSample, size_t& samples) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  samples = bytes.size() / 2;
  double sum = 0;
  size_t n = 0;
  for (size_t i = fromSample * 2; i + 1 < bytes.size(); i += 2, ++n) {
    int16_t s =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    sum += static_cast<double>(s) * s;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

double Record(bool speak, size_t& samples) {
  TempDir dir;
  fs::path raw = dir.path() / "out.raw";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  fs::path previousData = DataDirectory();
  {
    RunnerSession session;
    SessionOptions o;
    o.content = std::string(ASKISI_SOURCE_DIR) + "/content";
    o.start = "MP_PictureWord";
    o.data = (dir.path() / "data").string();
    std::string error;
    EXPECT_TRUE(session.Open(o, error)) << error;
    EXPECT_TRUE(session.LoadStart(error)) << error;
    PlayerOptions player;
    player.vsync = false;
    player.maxFrames = 90;
    int frame = 0;
    player.afterStep = [&](Engine& engine) {
      ++frame;
      if (SceneObject* music = engine.FindWithTag("Music"))
        if (auto* source = music->GetComponent<AudioSource>()) source->Stop();
      if (frame != 10 || !speak) return;
      if (SceneObject* o = engine.FindByPath("Canvas/Instruction/Speak"))
        if (auto* s = o->GetComponent<Zorbel::SpeakText>()) s->Speak();
    };
    SystemLibraryAllocations notChecked;
    EXPECT_EQ(RunSdlPlayer(session.GetEngine(), player, &error), 0) << error;
  }
  SetDataDirectory(previousData);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  // From about frame 20 on (44.1 kHz stereo, 60 frames a second): the speech, or silence.
  return Rms(raw, 44100 * 2 / 3, samples);
}

TEST(SpokenInstruction, TheSpeakerButtonIsHeardAndNothingElseIs) {
  size_t samples = 0;
  double quiet = Record(false, samples);
  ASSERT_GT(samples, 44100u) << "the disk driver recorded too little to judge";
  double spoken = Record(true, samples);
  ASSERT_GT(samples, 44100u) << "the disk driver recorded too little to judge";
  EXPECT_LT(quiet, 1.0) << "something sounded with nothing spoken";
  EXPECT_GT(spoken, 200.0) << "the spoken instruction was not heard";
}

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
