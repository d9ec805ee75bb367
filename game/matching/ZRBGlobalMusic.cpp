// ZRBGlobalMusic: the music object that was created first wins. Deciding by creation order (rather
// than by instanceTime alone, which never leaves 0) is what lets one of two copies that sit in the
// same scene survive: the first is created before the second exists as music, the second is not.
#include "game/matching/ZRBGlobalMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"

namespace Zorbel {

void ZRBGlobalMusic::Describe(askisi::TypeDescriber<ZRBGlobalMusic>& d) {
  d.Field("musicTag", &ZRBGlobalMusic::musicTag)
      .State("instanceTime", &ZRBGlobalMusic::instanceTime)
      .Field("musicPref", &ZRBGlobalMusic::musicPref)
      .Help("the preference that stops the music while it is 0 (\"\": never stopped)")
      .Operation("FollowPreference", &ZRBGlobalMusic::FollowPreference);
}

void ZRBGlobalMusic::OnCreate() {
  askisi::Engine& engine = askisi::Engine::Current();
  std::vector<askisi::SceneObject*> music = engine.FindAllWithTag(musicTag);
  if (music.size() < 2) return;
  for (askisi::SceneObject* other : music) {
    if (other == OwnerPtr() || other->MarkedForDestruction()) continue;
    auto* existing = other->GetComponent<ZRBGlobalMusic>();
    if (existing && existing->Created() && existing->CreationOrder() < CreationOrder() &&
        existing->instanceTime <= 0) {
      engine.Destroy(OwnerPtr());
      return;
    }
  }
}

void ZRBGlobalMusic::OnStart() {
  askisi::Engine::Current().KeepAcrossLoads(OwnerPtr());
  FollowPreference();
}

void ZRBGlobalMusic::FollowPreference() {
  if (musicPref.empty()) return;
  auto* source = GetComponent<askisi::AudioSource>();
  if (!source) return;
  const bool off = askisi::PreferenceStore::Current().GetFloat(musicPref, 1.0f) == 0;
  if (off && source->playing) {
    source->Stop();
    stopped_ = true;
  } else if (!off && stopped_) {
    stopped_ = false;
    source->Play();
  }
}

}  // namespace Zorbel
