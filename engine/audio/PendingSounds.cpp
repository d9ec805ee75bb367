// Waiting plays, settled once their files have come or failed.
#include "engine/audio/PendingSounds.h"

#include <algorithm>
#include <utility>

namespace askisi {

void PendingSounds::Add(Sound sound) {
  // One-shots all carry voice 0, so they are matched by file. Renewing askedAt makes patience
  // count from the latest tap: with taps at 0 and 1.2 s and the file there at 2.0 s, the wait is
  // 0.8 s and the sound starts, where counting from the first tap would drop it.
  if (sound.voice == 0) {
    for (Sound& s : waiting_)
      if (s.voice == 0 && s.clip.file == sound.clip.file) {
        s.askedAt = sound.askedAt;
        s.volume = sound.volume;
        return;
      }
  }
  waiting_.push_back(std::move(sound));
}

void PendingSounds::Cancel(int voice) {
  // Voice 0 is shared by the waiting one-shots, so letting it through would erase them all.
  if (voice <= 0) return;
  std::erase_if(waiting_, [voice](const Sound& s) { return s.voice == voice; });
}

void PendingSounds::SetVolume(int voice, float volume) {
  for (Sound& s : waiting_)
    if (voice > 0 && s.voice == voice) s.volume = volume;
}

bool PendingSounds::Waiting(int voice, double now) const {
  return voice > 0 && std::any_of(waiting_.begin(), waiting_.end(),
                                  [&](const Sound& s) { return s.voice == voice && InTime(s, now); });
}

void PendingSounds::Settle(double now, const std::function<SoundFileState(const SoundClip&)>& stateOf,
                           const std::function<void(const Sound&)>& start,
                           const std::function<void(const Sound&)>& fail) {
  // The callbacks may add sounds (a start that meets another download): they go to a fresh list.
  std::vector<Sound> settling;
  // The swap leaves waiting_ empty, so an Add from a callback cannot invalidate the loop below.
  settling.swap(waiting_);
  std::vector<Sound> still;
  for (Sound& s : settling) {
    SoundFileState state = stateOf(s.clip);
    if (state == SoundFileState::downloading)
      still.push_back(std::move(s));
    else if (state == SoundFileState::failed)
      fail(s);
    else if (InTime(s, now))
      start(s);
  }
  // Sounds added by callbacks go behind those still downloading and are first looked at in the
  // next Settle.
  still.insert(still.end(), std::make_move_iterator(waiting_.begin()),
               std::make_move_iterator(waiting_.end()));
  waiting_ = std::move(still);
}

}  // namespace askisi
