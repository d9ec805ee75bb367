// The instruction's speaker button heard through the real sound path: the windowed player on SDL's
// offscreen video driver with its sound written to a file by SDL's disk audio driver. The music is
// stopped first, so what the recording holds is the spoken clip alone.
#if ASKISI_PLAYER_TESTS

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/matching/SpeakText.h"
#include "tests/player/RecordedPlayer.h"

namespace askisi::testing {
namespace {

// 90 frames of the picture-word exercise with the music stopped at every step; with `speak`, the
// instruction's speaker button pressed at frame 10. Measured from about frame 20 on (44.1 kHz
// stereo, 60 frames a second): the speech, or silence.
void Record(bool speak, Recording& r) {
  RecordedRun run;
  run.start = "MP_PictureWord";
  run.frames = 90;
  run.fromSample = 44100 * 2 / 3;
  run.afterStep = [speak](Engine& engine, int frame) {
    if (SceneObject* music = engine.FindWithTag("Music"))
      if (auto* source = music->GetComponent<AudioSource>()) source->Stop();
    if (frame != 10 || !speak) return;
    if (SceneObject* o = engine.FindByPath("Canvas/Instruction/Speak"))
      if (auto* s = o->GetComponent<Zorbel::SpeakText>()) s->Speak();
  };
  PlayRecorded(run, r);
}

TEST(SpokenInstruction, TheSpeakerButtonIsHeardAndNothingElseIs) {
  Recording quiet, spoken;
  ASSERT_NO_FATAL_FAILURE(Record(false, quiet));
  ASSERT_GT(quiet.samples, 44100u) << "the disk driver recorded too little to judge";
  ASSERT_NO_FATAL_FAILURE(Record(true, spoken));
  ASSERT_GT(spoken.samples, 44100u) << "the disk driver recorded too little to judge";
  EXPECT_LT(quiet.rms, 1.0) << "something sounded with nothing spoken";
  EXPECT_GT(spoken.rms, 200.0) << "the spoken instruction was not heard";
}

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
