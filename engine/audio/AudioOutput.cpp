// The audio output in use; the SDL backend installs one, tests install their own.
#include "engine/audio/AudioOutput.h"

namespace askisi {
namespace {
AudioOutput* current = nullptr;
}

AudioOutput* AudioOutput::Current() {
  return current;
}
void AudioOutput::SetCurrent(AudioOutput* out) {
  current = out;
}

}  // namespace askisi
