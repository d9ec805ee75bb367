// StarRow: one to three stars in a row, the earned ones lit and the others greyed. The end panels
// show the stars just earned; a menu button's row shows the best stored for its exercise.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class StarRow : public askisi::Component {
 public:
  // The stars lit, 0 to 3.
  int32_t stars = 0;
  // When set, the row shows at start the stars stored under this preference key (a menu button's
  // exercise) and stays hidden while nothing is stored there.
  std::string preferenceKey;
  askisi::PictureRef starPicture;
  askisi::Color litColor{1, 0.78f, 0.1f, 1};
  askisi::Color unlitColor{0.55f, 0.55f, 0.55f, 0.45f};
  // The side of each star and the room between them, in the row's units.
  float starSize = 32;
  float spacing = 6;

  void OnStart() override;
  // Lights `count` stars (clamped to 0..3); makes the three star images if the row has none.
  void Show(int32_t count);

  static constexpr int32_t kMostStars = 3;
  static void Describe(askisi::TypeDescriber<StarRow>& d);

 private:
  askisi::SceneObject* StarImage(int32_t k);
};

}  // namespace Zorbel
