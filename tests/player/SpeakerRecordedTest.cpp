// Speaker buttons heard through the real sound path: the windowed player on SDL's offscreen video
// driver with its sound written to a file by SDL's disk audio driver. The music is stopped at every
// step, so the recording holds the spoken clip alone, and a run with no speaker pressed must be
// silent.
#if ASKISI_PLAYER_TESTS

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/matching/SpeakText.h"
#include "tests/player/RecordedPlayer.h"

namespace askisi::testing {
namespace {

// 90 frames of `start`; with a speaker's path, that speaker pressed at frame 10. Measured from
// about frame 20 on (44.1 kHz stereo, 60 frames a second).
Recording Record(const std::string& start, const std::string& speaker) {
  RecordedRun run;
  run.start = start;
  run.frames = 90;
  run.fromSample = 44100 * 2 / 3;
  run.afterStep = [speaker](Engine& engine, int frame) {
    if (SceneObject* music = engine.FindWithTag("Music"))
      if (auto* source = music->GetComponent<AudioSource>()) source->Stop();
    if (frame != 10 || speaker.empty()) return;
    if (SceneObject* o = engine.FindByPath(speaker))
      if (auto* s = o->GetComponent<Zorbel::SpeakText>()) s->Speak();
  };
  Recording r;
  PlayRecorded(run, r);
  return r;
}

// Each screen's speakers are heard, and the screen itself is silent with the music stopped.
TEST(Speakers, EachSpeakerIsHeardAndNothingElseIs) {
  struct Screen {
    const char* start;
    std::vector<const char*> speakers;
  } screens[] = {
      {"MP_PictureWord", {"Canvas/Instruction/Speak"}},
      {"CS_StartMenu", {"Canvas/RC_Progress/Speak", "Canvas/CS_Settings/Speak"}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.start);
    Recording quiet;
    ASSERT_NO_FATAL_FAILURE(quiet = Record(screen.start, ""));
    ASSERT_GT(quiet.samples, 44100u) << "the disk driver recorded too little to judge";
    EXPECT_LT(quiet.rms, 1.0) << "something sounded with nothing spoken";
    for (const char* speaker : screen.speakers) {
      SCOPED_TRACE(speaker);
      Recording spoken;
      ASSERT_NO_FATAL_FAILURE(spoken = Record(screen.start, speaker));
      ASSERT_GT(spoken.samples, 44100u) << "the disk driver recorded too little to judge";
      EXPECT_GT(spoken.rms, 200.0) << "the speaker's clip was not heard";
    }
  }
}

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
