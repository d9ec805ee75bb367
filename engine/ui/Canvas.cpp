// Canvas: how a root canvas's rectangle follows the screen or the main camera.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/LayoutState.h"

namespace askisi {

const EnumNames& DescribeEnum(RenderMode) {
  static const EnumNames n{"RenderMode", {{"overlay", 0}, {"camera", 1}, {"world", 2}}};
  return n;
}

const EnumNames& DescribeEnum(ScreenMatchMode) {
  static const EnumNames n{"ScreenMatchMode", {{"fit", 0}, {"matchWidthOrHeight", 1}}};
  return n;
}

Canvas* Canvas::RootOf(const SceneObject& o) {
  Canvas* root = nullptr;
  for (const SceneObject* at = &o; at; at = at->Parent())
    if (Canvas* c = at->GetComponent<Canvas>()) root = c;
  return root;
}

static Vec2 ScreenSize() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->screenSize : Vec2{1280, 720};
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float wide = screen.x / reference.x, high = screen.y / reference.y;
  float s = std::min(wide, high);
  if (mode == ScreenMatchMode::matchWidthOrHeight) {
    // Blending the logarithms keeps 0.5 symmetric: a screen twice as wide and half as high as the
    // reference keeps scale 1, as it should.
    float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    s = std::exp2(std::log2(wide) * (1 - m) + std::log2(high) * m);
  }
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

float Canvas::ScaleFactor() const {
  return ScaleFor(ScreenSize(), referenceSize, screenMatchMode, matchWidthOrHeight);
}

void Canvas::FitToScreen() {
  if (renderMode == RenderMode::world || !OwnerPtr()) return;
  UiRect* rect = Owner().GetUiRect();
  if (!rect || RootOf(Owner()) != this) return;
  Vec2 screen = ScreenSize();
  float scale = ScaleFactor();
  Camera* camera = renderMode == RenderMode::camera ? Camera::Main() : nullptr;
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {screen.x / scale, screen.y / scale};
  // A camera canvas without a camera falls back to the screen, so it still shows and takes clicks.
  Vec3 centre{screen.x / 2, screen.y / 2, 0};
  float worldPerUnit = scale;
  if (camera) {
    centre = camera->Position() + Vec3{0, 0, planeDistance};
    worldPerUnit = camera->UnitsPerPixel() * scale;
  }
  // A canvas under a plain (non-UI) object still meets the screen: undo the parent's scale.
  Vec3 parentScale{1, 1, 1};
  if (Placement* p = rect->Parent()) parentScale = p->WorldScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  rect->localScale = {div(worldPerUnit, parentScale.x), div(worldPerUnit, parentScale.y),
                      div(worldPerUnit, parentScale.z)};
  rect->SetWorldPosition(centre);
}

void Canvas::WriteLayoutState(LayoutState& s) const {
  UiRect* rect = OwnerPtr() ? Owner().GetUiRect() : nullptr;
  s << static_cast<int32_t>(renderMode) << rect;
  if (renderMode == RenderMode::world || !rect) return;
  bool root = RootOf(Owner()) == this;
  s << root;
  if (!root) return;
  s << ScreenSize() << referenceSize << static_cast<int32_t>(screenMatchMode) << matchWidthOrHeight;
  Camera* camera = renderMode == RenderMode::camera ? Camera::Main() : nullptr;
  s << camera;
  if (camera) s << camera->Position() << camera->UnitsPerPixel() << planeDistance;
  // The parent's placement is where SetWorldPosition measures from.
  Placement* parent = rect->Parent();
  s << parent;
  if (parent) {
    s << parent->WorldScale() << parent->WorldPosition();
    if (UiRect* pr = parent->Owner().GetUiRect()) {
      Rect2 r = pr->LocalRect();
      s << r.x << r.y << r.width << r.height;
    }
  }
  s << rect->anchorMin << rect->anchorMax << rect->pivot << rect->sizeDelta << rect->localScale
    << rect->anchoredPosition << rect->z;
}

void Canvas::Describe(TypeDescriber<Canvas>& d) {
  d.Field("renderMode", &Canvas::renderMode)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("referenceSize", &Canvas::referenceSize)
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace askisi
