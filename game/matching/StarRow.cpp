// Star rows: the three star images, made on first use, and their colours.
#include "game/matching/StarRow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"

namespace Zorbel {

void StarRow::OnStart() {
  if (preferenceKey.empty()) {
    // Passing the field through Show clamps it, so an authored 5 is stored back as 3.
    Show(stars);
    return;
  }
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  int32_t stored = store.HasKey(preferenceKey) ? store.GetInt(preferenceKey, 0) : 0;
  Show(stored);
  // Hidden after Show, so the images already exist if something activates the row later; nothing
  // here brings the row back when a value is stored in the meantime.
  if (stored <= 0) Owner().SetActive(false);
}

// Finds the star by its name among the children, so a repeated Show reuses the ones made before,
// and a star already in the scene keeps its own picture and place. k = 0 is "Star1".
askisi::SceneObject* StarRow::StarImage(int32_t k) {
  const std::string name = "Star" + askisi::FormatInt(k + 1);
  for (askisi::SceneObject* c : Owner().Children())
    if (c->name == name) return c;
  askisi::SceneObject* star = askisi::Engine::Current().CreateUiObject(name, &Owner());
  if (askisi::UiRect* r = star->GetUiRect()) {
    r->sizeDelta = {starSize, starSize};
    // The middle star sits at 0: with size 32 and spacing 6 the three stand at -38, 0 and 38.
    r->anchoredPosition = {(static_cast<float>(k) - 1) * (starSize + spacing), 0};
  }
  auto* image = star->AddComponent<askisi::Image>();
  image->picture = starPicture;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return star;
}

void StarRow::Show(int32_t count) {
  stars = std::clamp(count, 0, kMostStars);
  for (int32_t k = 0; k < kMostStars; ++k)
    if (auto* image = StarImage(k)->GetComponent<askisi::Image>())
      image->color = k < stars ? litColor : unlitColor;
}

void StarRow::Describe(askisi::TypeDescriber<StarRow>& d) {
  d.Field("stars", &StarRow::stars)
      .Field("preferenceKey", &StarRow::preferenceKey)
      .Field("starPicture", &StarRow::starPicture)
      .Field("litColor", &StarRow::litColor)
      .Field("unlitColor", &StarRow::unlitColor)
      .Field("starSize", &StarRow::starSize)
      .Field("spacing", &StarRow::spacing)
      .Operation("Show", &StarRow::Show);
}

}  // namespace Zorbel
