// PendingSounds: plays asked for while their file is still on its way (the browser page fetches
// each sound the first time it is played). A play waits for its file and starts when it comes, if
// it is still worth hearing: a loop (music) always is, anything else within `patience` seconds.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Assets.h"

namespace askisi {

enum class SoundFileState { ready, downloading, failed };

class PendingSounds {
 public:
  struct Sound {
    SoundClip clip;
    float volume = 1;
    bool loop = false;
    int voice = 0;  // 0: a one-shot, which nothing controls once asked for
    double askedAt = 0;
  };
  // Seconds a sound that does not loop may start after it was asked for; later it is dropped, as
  // a click heard long after the tap, or a word after its picture has gone, would only confuse.
  static constexpr double patience = 1.5;

  // Keeps a play for later. A one-shot of a file that already has one waiting only renews that one:
  // a burst of taps during the download gives one sound, not a chord.
  void Add(Sound sound);
  // Forgets a waiting voice (stopped before its file came).
  void Cancel(int voice);
  void SetVolume(int voice, float volume);
  // Whether a voice is waiting and would still start when its file comes.
  bool Waiting(int voice, double now) const;
  bool Empty() const { return waiting_.empty(); }
  void Clear() { waiting_.clear(); }

  // Settles every sound whose file is no longer downloading: `start` for one that came in time,
  // `fail` for one whose file failed (once per sound); a sound past its patience is dropped when its
  // file comes. Sounds still downloading stay, even when too late to play, so a failure is always
  // reported once the download ends.
  void Settle(double now, const std::function<SoundFileState(const SoundClip&)>& stateOf,
              const std::function<void(const Sound&)>& start, const std::function<void(const Sound&)>& fail);

 private:
  static bool InTime(const Sound& s, double now) { return s.loop || now - s.askedAt <= patience; }
  std::vector<Sound> waiting_;
};

}  // namespace askisi
