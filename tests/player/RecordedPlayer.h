// A shipped scene played by the windowed player on SDL's offscreen video driver, with its sound
// written to a raw file by SDL's disk audio driver (16-bit stereo at 44.1 kHz), and how loud that
// recording is: what a child would hear, for the sound tests of tests/player/.
#pragma once
#if ASKISI_PLAYER_TESTS

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/player/SystemLibraryAllocations.h"
#include "tests/storage/TempDir.h"

namespace askisi::testing {

// The recording's root mean square from `fromSample` on, and how many samples the whole file holds.
struct Recording {
  double rms = 0;
  size_t samples = 0;
  size_t clipped = 0;  // measured samples at full scale (a sum the mixer cut off)
};

inline Recording MeasureRecording(const std::filesystem::path& file, size_t fromSample = 0) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recording r;
  r.samples = bytes.size() / 2;
  double sum = 0;
  size_t n = 0;
  for (size_t i = fromSample * 2; i + 1 < bytes.size(); i += 2, ++n) {
    int16_t s =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    sum += static_cast<double>(s) * s;
    if (s >= 32767 || s <= -32767) ++r.clipped;
  }
  if (n > 0) r.rms = std::sqrt(sum / static_cast<double>(n));
  return r;
}

struct RecordedRun {
  std::string start;        // the first scene
  float storedVolume = -1;  // the stored "SoundVolume" before the scene loads; < 0: nothing stored
  int frames = 60;
  // After each engine step, with the frame's number from 1.
  std::function<void(Engine&, int frame)> afterStep;
  size_t fromSample = 0;  // where the measured part of the recording starts
};

// Plays `run` with a data directory of its own and measures what was recorded into `out`. Fails
// (fatally: use ASSERT_NO_FATAL_FAILURE) when the session or the player does not start.
inline void PlayRecorded(const RecordedRun& run, Recording& out) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::path raw = dir.path() / "out.raw";
  // The drivers and the data directory are the process's; they are put back however the run ends.
  struct Restore {
    fs::path data = DataDirectory();
    explicit Restore(const fs::path& raw) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
    ~Restore() {
      SetDataDirectory(data);
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("SDL_AUDIODRIVER");
      unsetenv("SDL_DISKAUDIOFILE");
    }
  };
  {
    Restore restore(raw);
    RunnerSession session;
    SessionOptions o;
    o.content = std::string(ASKISI_SOURCE_DIR) + "/content";
    o.start = run.start;
    o.data = (dir.path() / "data").string();
    std::string error;
    ASSERT_TRUE(session.Open(o, error)) << error;
    if (run.storedVolume >= 0) PreferenceStore::Current().SetFloat("SoundVolume", run.storedVolume);
    // As the player does: the first scene is loaded before the sound device is opened.
    ASSERT_TRUE(session.LoadStart(error)) << error;
    PlayerOptions player;
    player.vsync = false;
    player.maxFrames = run.frames;
    int frame = 0;
    player.afterStep = [&](Engine& engine) {
      ++frame;
      if (run.afterStep) run.afterStep(engine, frame);
    };
    SystemLibraryAllocations notChecked;
    ASSERT_EQ(RunSdlPlayer(session.GetEngine(), player, &error), 0) << error;
  }
  out = MeasureRecording(raw, run.fromSample);
}

}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
