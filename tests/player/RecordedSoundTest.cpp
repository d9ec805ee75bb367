// What a child hears: the windowed player run on SDL's offscreen video driver with its sound
// written to a file by SDL's disk audio driver, and the recording measured. The menu's music must
// sound from the first scene on, and the speaker's stored "off" must silence the music and the
// effects of every screen.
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
#include "engine/storage/PreferenceStore.h"
#include "tests/player/SystemLibraryAllocations.h"
#include "tests/storage/TempDir.h"

namespace askisi::testing {
namespace {

namespace fs = std::filesystem;

struct SoundCase {
  const char* name;
  const char* start;
  float storedVolume;  // < 0: nothing stored (a first run)
  // At frame 10 this object is shown (a feedback panel, whose source plays when shown) or, when
  // it is shown already, its audio source plays, as the scene's wiring would ("" for none).
  const char* soundAt10;
  bool heard;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.name;
}

// The root mean square of the recorded 16-bit stereo samples, and how many there were.
struct Recording {
  double rms = 0;
  size_t samples = 0;
};

Recording Measure(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recording r;
  r.samples = bytes.size() / 2;
  double sum = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    sum += static_cast<double>(s) * s;
  }
  if (r.samples > 0) r.rms = std::sqrt(sum / static_cast<double>(r.samples));
  return r;
}

class RecordedSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(RecordedSound, IsHeardOnlyWhenTheSpeakerIsOn) {
  const SoundCase& c = GetParam();
  TempDir dir;
  fs::path wav = dir.path() / "out.raw";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", wav.c_str(), 1);
  fs::path previousData = DataDirectory();
  {
    RunnerSession session;
    SessionOptions o;
    o.content = std::string(ASKISI_SOURCE_DIR) + "/content";
    o.start = c.start;
    o.data = (dir.path() / "data").string();
    std::string error;
    ASSERT_TRUE(session.Open(o, error)) << error;
    if (c.storedVolume >= 0) PreferenceStore::Current().SetFloat("SoundVolume", c.storedVolume);
    // As the player does: the first scene is loaded before the sound device is opened.
    ASSERT_TRUE(session.LoadStart(error)) << error;
    PlayerOptions player;
    player.vsync = false;
    player.maxFrames = 60;
    int frame = 0;
    std::string soundAt10 = c.soundAt10;
    player.afterStep = [&](Engine& engine) {
      if (++frame != 10 || soundAt10.empty()) return;
      SceneObject* o = engine.FindByPath(soundAt10);
      if (!o) return;
      if (!o->ActiveSelf())
        o->SetActive(true);
      else if (auto* source = o->GetComponent<AudioSource>())
        source->Play();
    };
    SystemLibraryAllocations notChecked;
    ASSERT_EQ(RunSdlPlayer(session.GetEngine(), player, &error), 0) << error;
  }
  SetDataDirectory(previousData);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  Recording r = Measure(wav);
  // 60 frames of about 16 ms: most of a second of 44.1 kHz stereo was written.
  ASSERT_GT(r.samples, 44100u) << "the disk driver recorded too little to judge";
  if (c.heard)
    EXPECT_GT(r.rms, 200.0) << "silent recording";
  else
    EXPECT_LT(r.rms, 1.0) << "something sounded with the speaker off";
}

INSTANTIATE_TEST_SUITE_P(
    Speaker, RecordedSound,
    ::testing::Values(SoundCase{"menu_music_on_a_first_run", "CS_StartMenu", -1, "", true},
                      SoundCase{"menu_music_speaker_on", "CS_StartMenu", 1, "", true},
                      SoundCase{"menu_music_speaker_off", "CS_StartMenu", 0, "", false},
                      SoundCase{"quiz_right_sound_speaker_on", "RC_Quiz", 1, "Canvas/RightPanel", true},
                      SoundCase{"quiz_right_sound_speaker_off", "RC_Quiz", 0, "Canvas/RightPanel", false},
                      SoundCase{"sorting_wrong_sound_speaker_on", "DD_Sorting", 1, "WrongSound", true},
                      SoundCase{"sorting_wrong_sound_speaker_off", "DD_Sorting", 0, "WrongSound", false}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
