// Loud sounds at once, heard through the real sound path (the windowed player on SDL's offscreen
// video driver, its sound written by SDL's disk audio driver): the menu's music with the loudest
// effects, the time-up sound and the game-over sound half a second later, over it must not be cut
// off at full scale.
#if ASKISI_PLAYER_TESTS

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "tests/player/RecordedPlayer.h"

namespace askisi::testing {
namespace {

// Runs script lines on the engine between two frames, as a scenario would.
void RunLines(Engine& engine, const std::string& lines) {
  ParsedScript parsed = ParseScript(lines);
  ASSERT_TRUE(parsed.ok) << parsed.error.message;
  std::ostringstream quiet;
  ASSERT_EQ(ScriptRunner(engine, "mix", quiet, quiet).Run(parsed.commands), 0) << quiet.str();
}

TEST(Mix, MusicAndTheTimeUpAndGameOverSoundsAddUpWithoutClipping) {
  RecordedRun run;
  run.start = "CS_StartMenu";
  run.storedVolume = 1;
  run.frames = 150;
  // The music goes on from the menu into an exercise whose clock then runs out.
  run.afterStep = [](Engine& engine, int frame) {
    if (frame == 5) RunLines(engine, "load MP_TextText\n");
    if (frame == 10) RunLines(engine, "set GameController ZRBGameController timeLeft 0.05\n");
  };
  Recording r;
  ASSERT_NO_FATAL_FAILURE(PlayRecorded(run, r));
  ASSERT_GT(r.samples, 2 * 44100u) << "the disk driver recorded too little to judge";
  EXPECT_GT(r.rms, 1000.0) << "the music and the effect were barely heard";
  EXPECT_EQ(r.clipped, 0u) << "samples cut off at full scale";
}

// A picture-and-sound exercise played with the menu's music going on: the sound card's select
// sound and spoken word, then the right pair's sound, all heard over the music and none of it cut
// off. The same run without the two picks is the music alone, measured over the same stretch.
TEST(Mix, TheSpokenWordAndTheEffectsSoundOverTheMusicWithoutClipping) {
  auto play = [](bool pick, Recording& r) {
    RecordedRun run;
    run.start = "CS_StartMenu";
    run.storedVolume = 1;
    run.frames = 100;
    run.fromSample = 44100 * 2 * 12 / 60;  // from the picks on (frame 12), both channels
    run.afterStep = [pick](Engine& engine, int frame) {
      if (frame == 5) RunLines(engine, "load MP_FarmSounds\n");
      if (pick && frame == 12) RunLines(engine, "call Canvas/SecondGroup/Pair0 Button Click\n");
      if (pick && frame == 40) RunLines(engine, "call Canvas/FirstGroup/Pair0 Button Click\n");
    };
    PlayRecorded(run, r);
  };
  Recording music, picked;
  ASSERT_NO_FATAL_FAILURE(play(false, music));
  ASSERT_NO_FATAL_FAILURE(play(true, picked));
  ASSERT_GT(picked.samples, 44100u) << "the disk driver recorded too little to judge";
  EXPECT_GT(music.rms, 200.0) << "no music under the exercise";
  // The word and the two effects add clearly to the music's energy over the same stretch.
  EXPECT_GT(picked.rms, 1.3 * music.rms)
      << "the word and the effects were barely heard: " << picked.rms << " against the music's " << music.rms;
  EXPECT_EQ(picked.clipped, 0u) << "samples cut off at full scale";
  RecordProperty("music_rms", std::to_string(music.rms));
  RecordProperty("picked_rms", std::to_string(picked.rms));
}

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
