// PendingSounds: plays kept while their files download, started in time, dropped late, failures told.
#include "engine/audio/PendingSounds.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace askisi;

namespace {

// Drives a PendingSounds by hand, with invented file states and plain numbers for the time, so no
// test downloads or waits. Each test adds sounds with the time they were asked for, sets the state
// of their files, then calls Settle with a later time. Settle asks for a file's state and reports
// through one of two callbacks, start or failure. A sound that is dropped for being late reaches
// neither, so the tests look for it in Empty, Waiting and the absence of a start.
SoundClip Clip(const std::string& file) {
  SoundClip c;
  c.name = file;
  c.path = file;
  c.file = "/content/" + file;
  return c;
}

// Files' states as the page would report them, and what Settle did with each sound.
struct Downloads {
  std::map<std::string, SoundFileState> state;
  std::vector<std::string> started, failed;

  // A file without an entry in state counts as downloading, so a test names only the files that
  // have arrived or failed. Starts are noted as name#voice, which tells voices of the same file
  // apart.
  void Settle(PendingSounds& p, double now) {
    p.Settle(
        now,
        [this](const SoundClip& c) {
          auto it = state.find(c.file);
          return it == state.end() ? SoundFileState::downloading : it->second;
        },
        [this](const PendingSounds::Sound& s) {
          started.push_back(s.clip.name + "#" + std::to_string(s.voice));
        },
        [this](const PendingSounds::Sound& s) { failed.push_back(s.clip.name); });
  }
};

TEST(PendingSoundsTest, SoundsStartWhenTheirFileComesIfStillWorthHearing) {
  struct Case {
    const char* what;
    bool loop;
    double comesAt;  // seconds after the ask
    bool starts;
  };
  // Derived from the class's own limit, so the cases hold if patience is changed.
  const double late = PendingSounds::patience + 0.5;
  const Case cases[] = {
      {"a click that comes at once", false, 0.1, true},
      {"a click just within patience", false, PendingSounds::patience, true},
      {"a click that comes too late", false, late, false},
      {"music, however late", true, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PendingSounds p;
    Downloads d;
    // Asked for at 10.0 rather than 0, so that lateness has to be measured from the ask. Voice 0
    // marks a one-shot; the loop gets a voice of its own.
    p.Add({Clip("s.wav"), 1, c.loop, c.loop ? 7 : 0, 10.0});
    d.Settle(p, 10.05);
    EXPECT_TRUE(d.started.empty()) << "nothing starts while the file downloads";
    EXPECT_FALSE(p.Empty());
    d.state["/content/s.wav"] = SoundFileState::ready;
    d.Settle(p, 10.0 + c.comesAt);
    EXPECT_EQ(d.started.size(), c.starts ? 1u : 0u);
    EXPECT_TRUE(d.failed.empty());
    EXPECT_TRUE(p.Empty()) << "settled either way";
  }
}

TEST(PendingSoundsTest, AFailedDownloadIsToldOnceEvenForASoundTooLateToPlay) {
  PendingSounds p;
  Downloads d;
  p.Add({Clip("gone.wav"), 1, false, 3, 0});
  // Waiting already says no for this voice, yet the sound has to stay inside, or the later failure
  // would have nothing to be reported for.
  d.Settle(p, PendingSounds::patience + 5);  // still downloading: kept, though too late to play
  EXPECT_FALSE(p.Waiting(3, PendingSounds::patience + 5));
  d.state["/content/gone.wav"] = SoundFileState::failed;
  d.Settle(p, PendingSounds::patience + 6);
  // The second call finds the file still failed; the single entry expected below shows the sound
  // was removed with its first report.
  d.Settle(p, PendingSounds::patience + 7);
  EXPECT_EQ(d.failed, std::vector<std::string>{"gone.wav"});
  EXPECT_TRUE(d.started.empty());
}

TEST(PendingSoundsTest, OneShotsOfOneFileMergeVoicesDoNot) {
  PendingSounds p;
  Downloads d;
  for (int i = 0; i < 5; ++i)
    p.Add({Clip("click.wav"), 1, false, 0, 0.1 * i});  // a burst of taps during the download
  p.Add({Clip("word.wav"), 1, false, 1, 0});
  p.Add({Clip("word.wav"), 1, false, 2, 0});
  d.state["/content/click.wav"] = d.state["/content/word.wav"] = SoundFileState::ready;
  // The burst's last tap renewed the click's wait: it still plays after the first tap's patience.
  d.Settle(p, 0.4 + PendingSounds::patience);
  // Voices 1 and 2 were asked for at 0, so at 0.4 past patience they are too late and go without a
  // start.
  EXPECT_EQ(d.started, (std::vector<std::string>{"click.wav#0"}));
  d.started.clear();
  // Fresh voices, settled within their patience, show that two sounds of one file both start, in
  // the order they were added.
  p.Add({Clip("word.wav"), 1, false, 3, 0});
  p.Add({Clip("word.wav"), 1, false, 4, 0});
  d.Settle(p, 1);
  EXPECT_EQ(d.started, (std::vector<std::string>{"word.wav#3", "word.wav#4"}));
}

TEST(PendingSoundsTest, AVoiceIsControlledWhileItWaits) {
  PendingSounds p;
  Downloads d;
  p.Add({Clip("music.ogg"), 0.5f, true, 1, 0});
  p.Add({Clip("word.wav"), 1, false, 2, 0});
  EXPECT_TRUE(p.Waiting(1, 100)) << "a loop waits as long as it takes";
  EXPECT_TRUE(p.Waiting(2, 1));
  EXPECT_FALSE(p.Waiting(2, PendingSounds::patience + 1)) << "a word too late to say has ended";
  EXPECT_FALSE(p.Waiting(0, 0)) << "one-shots are no voice";
  // The change reaches the sound while it waits: the start callback below must see 0.25, not the
  // 0.5 it was added with.
  p.SetVolume(1, 0.25f);
  p.Cancel(2);
  EXPECT_FALSE(p.Waiting(2, 0));
  d.state["/content/music.ogg"] = d.state["/content/word.wav"] = SoundFileState::ready;
  // No sound here has a negative volume, so a start callback that never ran would show in the last
  // check.
  float volume = -1;
  p.Settle(
      1, [&](const SoundClip& c) { return d.state[c.file]; },
      [&](const PendingSounds::Sound& s) {
        d.started.push_back(s.clip.name);
        volume = s.volume;
      },
      [](const PendingSounds::Sound&) {});
  EXPECT_EQ(d.started, std::vector<std::string>{"music.ogg"});
  EXPECT_FLOAT_EQ(volume, 0.25f);
}

TEST(PendingSoundsTest, ASoundAddedWhileSettlingIsKept) {
  PendingSounds p;
  p.Add({Clip("a.wav"), 1, false, 1, 0});
  int starts = 0;
  // Each file is reported ready, so b.wav could start as well; the count of 1 shows that a sound
  // added from a callback is left for a later Settle.
  p.Settle(
      0.1, [](const SoundClip&) { return SoundFileState::ready; },
      [&](const PendingSounds::Sound&) {
        ++starts;
        p.Add({Clip("b.wav"), 1, false, 2, 0.1});  // a start that meets another download
      },
      [](const PendingSounds::Sound&) {});
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(p.Waiting(2, 0.2));
}

}  // namespace
