// AnimationLook: what an animator state or a playing legacy clip does to the drawing of its object
// and everything below it: a scale about the object's centre, a shake, a colour tint.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace askisi {

class Animator;
class LegacyAnimation;

struct AnimationLook {
  float scale = 1.0f;
  float offsetX = 0;       // in canvas units (the renderer scales it to pixels)
  Color tint{1, 1, 1, 1};  // the colour drawn colours move toward ...
  float tintAmount = 0;    // ... by this much (0: untouched, 1: the tint itself)

  bool IsNone() const { return scale == 1.0f && offsetX == 0 && tintAmount <= 0; }

  // The look of a state `seconds` after it was played. The pair buttons' states have their own;
  // any other name gets a short highlight; "" and idle states show nothing.
  static AnimationLook ForState(const std::string& state, float seconds);
  // An animator shows its state only when it defines it.
  static AnimationLook Of(const Animator& animator);
  // A legacy clip pulses and shakes while it plays.
  static AnimationLook Of(const LegacyAnimation& animation);

  // The tint of this look seen inside `outer`'s (an inner tint first, then the outer one). The
  // geometry is the renderer's to compose, since each scale is about its own object's centre.
  void TintWithin(Color& outerTint, float& outerAmount) const;
  // A drawn colour under a tint (alpha kept); in the high-contrast palette the colour keeps its
  // side of the text on it (Appearance::TintKeepingSide).
  static Color Tinted(Color c, Color tint, float amount);
};

}  // namespace askisi
