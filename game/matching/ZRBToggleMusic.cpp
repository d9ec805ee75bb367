// ZRBToggleMusic: the stored choice is read on every creation, so each screen's button shows what
// the last one chose.
#include "game/matching/ZRBToggleMusic.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/matching/ZRBGlobalMusic.h"
#include "game/matching/ZRBToggleSound.h"

namespace Zorbel::Types {

// Keeps an on/off choice in step between the preference store, the button's picture and the tagged
// music objects. Creation loads the choice into musicOn and a toggle flips it; both then pass
// through SetMusic, which writes it out and applies it.
void ZRBToggleMusic::Describe(askisi::TypeDescriber<ZRBToggleMusic>& d) {
  d.Field("playerPref", &ZRBToggleMusic::playerPref)
      .Help("the preference the music follows: 1 on, 0 off")
      .Field("musicTag", &ZRBToggleMusic::musicTag)
      .State("musicOn", &ZRBToggleMusic::musicOn)
      .Field("pictureOn", &ZRBToggleMusic::pictureOn)
      .Field("pictureOff", &ZRBToggleMusic::pictureOff)
      .Help("shown while the music is off (unset: the image is dimmed)")
      .Operation("SetMusic", &ZRBToggleMusic::SetMusic)
      .Operation("ToggleMusic", &ZRBToggleMusic::ToggleMusic);
}

void ZRBToggleMusic::OnCreate() {
  // Any value but 0 counts as on: a stored 0.4 gives true, and SetMusic then writes it back as 1.
  musicOn = askisi::PreferenceStore::Current().GetFloat(playerPref, 1.0f) != 0;
  SetMusic();
}

void ZRBToggleMusic::SetMusic() {
  // Must come before the loop below: FollowPreference reads the stored value, not musicOn, and
  // reacts only if its musicPref is this same key.
  askisi::PreferenceStore::Current().SetFloat(playerPref, musicOn ? 1.0f : 0.0f);
  if (auto* image = GetComponent<askisi::Image>()) ShowOnOff(*image, musicOn, pictureOn, pictureOff);
  if (musicTag.empty()) return;
  for (askisi::SceneObject* o : askisi::Engine::Current().FindAllWithTag(musicTag))
    if (auto* music = o->GetComponent<Zorbel::ZRBGlobalMusic>()) music->FollowPreference();
}

void ZRBToggleMusic::ToggleMusic() {
  musicOn = !musicOn;
  SetMusic();
}

}  // namespace Zorbel::Types
