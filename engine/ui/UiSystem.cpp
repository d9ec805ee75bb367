// The UI kit's registration, installation and hit testing.
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/AccessibleTree.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/BarChart.h"
#include "engine/ui/Button.h"
#include "engine/ui/CancelHandler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MessageOverlay.h"
#include "engine/ui/PagedGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/PreferenceChoice.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFrameSystem.h"

namespace askisi {

void RegisterUiTypes(TypeRegistry& r) {
  // Bases before the classes that name them.
  r.Add<Canvas>("Canvas");
  r.Add<Graphic>("Graphic");
  r.Add<TextLabel>("TextLabel");
  r.Add<Image>("Image");
  r.Add<Selectable>("Selectable");
  r.Add<Button>("Button");
  r.Add<ClickButton>("ClickButton");
  r.Add<TextInputField>("TextInputField");
  r.Add<EventSystem>("EventSystem");
  r.Add<PointerEvents>("PointerEvents");
  r.Add<Animator>("Animator");
  r.Add<LegacyAnimation>("LegacyAnimation");
  r.Add<LayoutGroup>("LayoutGroup");
  r.Add<GridLayout>("GridLayout");
  r.Add<VerticalLayout>("VerticalLayout");
  r.Add<ScrollView>("ScrollView");
  r.Add<PagedGroup>("PagedGroup");
  r.Add<PortraitRect>("PortraitRect");
  r.Add<CancelHandler>("CancelHandler");
  r.Add<MessageOverlay>("MessageOverlay");
  r.Add<PreferenceChoice>("PreferenceChoice");
  r.Add<BarChart>("BarChart");
  r.Add<AccessibleName>("AccessibleName");
}

void InstallUi(Engine& engine) {
  engine.AddSystem(std::make_unique<UiFrameSystem>());
  // After the layout: the learner's text size, palette and font on every label and image.
  engine.AddSystem(std::make_unique<AppearanceSystem>());
}

namespace {
// World corners to a screen rectangle through a camera (no rotation: two corners suffice).
Rect2 ThroughCamera(const UiRect& rect, const Camera& cam) {
  auto c = rect.WorldCorners();
  Vec3 a = cam.WorldToScreenPoint(c[0]), b = cam.WorldToScreenPoint(c[2]);
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawnThroughCamera(const UiRect& rect) {
  Canvas* c = Canvas::RootOf(rect.Owner());
  return c && c->renderMode != RenderMode::overlay;
}
}  // namespace

Rect2 ScreenRectOf(const UiRect& rect) {
  if (DrawnThroughCamera(rect))
    if (Camera* cam = Camera::Main()) return ThroughCamera(rect, *cam);
  return rect.WorldRect();
}

// An overlay canvas is in screen pixels whatever camera the caller has at hand.
bool RectContainsScreenPoint(const UiRect& rect, Vec2 screenPoint, const Camera* camera) {
  Canvas* c = Canvas::RootOf(rect.Owner());
  if (camera && (!c || c->renderMode != RenderMode::overlay))
    return ThroughCamera(rect, *camera).Contains(screenPoint);
  return ScreenRectOf(rect).Contains(screenPoint);
}

SceneObject* RaycastTopmost(Engine& engine, Vec2 screenPoint) {
  return TopmostHit(engine, screenPoint);
}

bool PointerOverUi(Engine& engine, Vec2 screenPoint) {
  return RaycastTopmost(engine, screenPoint) != nullptr;
}

}  // namespace askisi
