// The looks of the animator states and legacy clips: short, readable motions for children.
#include "engine/backend/sdl/AnimationLook.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Animator.h"
#include "engine/ui/Appearance.h"

namespace askisi {
namespace {
constexpr float kTwoPi = 6.2831853f;

// 1 at the start, falling linearly to 0 after `duration` seconds; with less motion, 1 until then.
float Fade(float t, float duration) {
  if (Motion::Reduced()) return t < duration ? 1.0f : 0.0f;
  return std::clamp(1.0f - t / duration, 0.0f, 1.0f);
}

// With less motion a look keeps its colour and loses its movement.
AnimationLook Still(AnimationLook look) {
  if (Motion::Reduced()) {
    look.scale = 1.0f;
    look.offsetX = 0;
  }
  return look;
}

bool IsIdle(const std::string& s) {
  return s.empty() || s == "PairIdle" || s == "Idle" || s == "Normal";
}
}  // namespace

AnimationLook AnimationLook::ForState(const std::string& state, float t) {
  AnimationLook look;
  if (IsIdle(state)) return look;
  t = std::max(t, 0.0f);
  if (state == "PairSelect") {
    // A slow breathing pulse for as long as the pair stays selected: 1.0 -> 1.08 -> 1.0.
    look.scale = 1.0f + 0.04f * (1.0f - std::cos(kTwoPi * t / 0.9f));
    look.tint = {1.0f, 0.93f, 0.55f, 1};
    look.tintAmount = 0.18f;
  } else if (state == "PairCorrect") {
    // A deep green, so a white word on the card stays readable (4.5:1) through the flash.
    look.tint = {0.1f, 0.5f, 0.2f, 1};
    look.tintAmount = 0.7f * Fade(t, 1.2f);
    look.scale = 1.0f + 0.08f * Fade(t, 0.35f);
  } else if (state == "PairWrong") {
    look.tint = {0.92f, 0.18f, 0.16f, 1};
    look.tintAmount = 0.7f * Fade(t, 1.0f);
    look.offsetX = 10.0f * std::sin(kTwoPi * 9.0f * t) * Fade(t, 0.5f);
  } else {
    // A state the renderer has no special look for still shows that something happened.
    look.tint = {1, 1, 1, 1};
    look.tintAmount = 0.45f * Fade(t, 0.4f);
    look.scale = 1.0f + 0.06f * Fade(t, 0.4f);
  }
  return Still(look);
}

AnimationLook AnimationLook::Of(const Animator& animator) {
  if (!animator.HasState(animator.state)) return {};
  return ForState(animator.state, animator.stateTime);
}

AnimationLook AnimationLook::Of(const LegacyAnimation& animation) {
  AnimationLook look;
  if (!animation.playing || animation.length <= 0) return look;
  float u = std::clamp(animation.time / animation.length, 0.0f, 1.0f);
  // In and out smoothly; with less motion, the tint whole while it plays.
  float envelope = Motion::Reduced() ? 1.0f : std::sin(3.14159265f * u);
  look.scale = 1.0f + 0.12f * envelope;
  look.offsetX = 5.0f * std::sin(kTwoPi * 7.0f * animation.time) * envelope;
  look.tint = {1.0f, 0.75f, 0.3f, 1};
  look.tintAmount = 0.3f * envelope;
  return Still(look);
}

void AnimationLook::TintWithin(Color& outerTint, float& outerAmount) const {
  if (tintAmount <= 0) return;
  float ai = std::clamp(tintAmount, 0.0f, 1.0f), ao = std::clamp(outerAmount, 0.0f, 1.0f);
  // lerp(lerp(c, inner, ai), outer, ao) is again one lerp of c toward a mixed colour.
  float a = 1.0f - (1.0f - ai) * (1.0f - ao);
  auto mix = [&](float inner, float outer) { return (inner * ai * (1.0f - ao) + outer * ao) / a; };
  outerTint = {mix(tint.r, outerTint.r), mix(tint.g, outerTint.g), mix(tint.b, outerTint.b), 1};
  outerAmount = a;
}

Color AnimationLook::Tinted(Color c, Color tint, float amount) {
  if (amount <= 0) return c;
  // High contrast: a flash shows its hue but never brings a card to the shade of its text.
  if (Appearance::InEffect().highContrast) return Appearance::TintKeepingSide(c, tint, amount);
  amount = std::min(amount, 1.0f);
  return {c.r + (tint.r - c.r) * amount, c.g + (tint.g - c.g) * amount, c.b + (tint.b - c.b) * amount, c.a};
}

}  // namespace askisi
