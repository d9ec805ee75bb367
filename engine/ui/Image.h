// Image: a picture (or a plain rectangle without one) tinted by a colour, optionally filled only
// in part from the left (fillAmount 0..1, the timer bar).
#pragma once
#include "engine/core/Assets.h"
#include "engine/core/InstanceList.h"
#include "engine/ui/Graphic.h"

namespace askisi {

class Image : public Graphic, public InstanceList<Image> {
 public:
  PictureRef picture;
  float fillAmount = 1.0f;
  // The colour of the image's material; widgets may read it to derive tints.
  Color materialColor{1, 1, 1, 1};
  bool preserveAspect = false;

  static void Describe(TypeDescriber<Image>& d);

  // The colour as authored and as the appearance (engine/ui/Appearance.h) last wrote it.
  struct Look {
    bool captured = false;
    bool highContrast = false;  // the palette `applied` was worked out for
    Color authored, applied;
  };
  Look look;
};

}  // namespace askisi
