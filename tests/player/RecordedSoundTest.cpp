// What a child hears: the windowed player run on SDL's offscreen video driver with its sound
// written to a file by SDL's disk audio driver, and the recording measured. The menu's music must
// sound from the first scene on, and the speaker's stored "off" must silence the music and the
// effects of every screen.
#if ASKISI_PLAYER_TESTS

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/player/RecordedPlayer.h"

namespace askisi::testing {
namespace {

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

class RecordedSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(RecordedSound, IsHeardOnlyWhenTheSpeakerIsOn) {
  const SoundCase& c = GetParam();
  RecordedRun run;
  run.start = c.start;
  run.storedVolume = c.storedVolume;
  std::string soundAt10 = c.soundAt10;
  run.afterStep = [&](Engine& engine, int frame) {
    if (frame != 10 || soundAt10.empty()) return;
    SceneObject* o = engine.FindByPath(soundAt10);
    if (!o) return;
    if (!o->ActiveSelf())
      o->SetActive(true);
    else if (auto* source = o->GetComponent<AudioSource>())
      source->Play();
  };
  Recording r;
  ASSERT_NO_FATAL_FAILURE(PlayRecorded(run, r));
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
