// StoredVolume: the source's volume is the stored value times fullVolume, written only when it
// differs so a source at the right volume is left alone.
#include "game/matching/StoredVolume.h"

#include "engine/audio/AudioSource.h"
#include "engine/storage/PreferenceStore.h"

void StoredVolume::Apply() {
  auto* source = GetComponent<askisi::AudioSource>();
  if (!source) return;
  const float volume = askisi::PreferenceStore::Current().GetFloat(playerPref, 1.0f) * fullVolume;
  if (source->volume != volume) source->SetVolume(volume);
}

void StoredVolume::Describe(askisi::TypeDescriber<StoredVolume>& d) {
  d.Field("playerPref", &StoredVolume::playerPref)
      .Field("fullVolume", &StoredVolume::fullVolume)
      .Operation("Apply", &StoredVolume::Apply);
}
