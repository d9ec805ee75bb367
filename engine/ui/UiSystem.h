// The UI kit's part of the frame loop, and its helpers:
//   InstallUi(engine)          adds the UI frame system (layout, pointer, clicks, navigation, typing)
//   RectContainsScreenPoint    the screen-point-in-rectangle test, for any canvas mode
//   RaycastTopmost             the topmost visible element under a screen point
//   PointerOverUi              whether the UI takes a press at a screen point (the game then should not)
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace askisi {

class UiRect;
class Camera;
class TypeRegistry;

void InstallUi(Engine& engine);
void RegisterUiTypes(TypeRegistry& r);
bool RectContainsScreenPoint(const UiRect& rect, Vec2 screenPoint, const Camera* camera = nullptr);
// The object of the topmost shown graphic with raycastTarget under the point (drawing order:
// canvases by sortOrder then scene order, children over parents, later siblings on top).
SceneObject* RaycastTopmost(Engine& engine, Vec2 screenPoint);
// True when a press at the point would land on the UI (some graphic takes it).
bool PointerOverUi(Engine& engine, Vec2 screenPoint);
// Screen rectangle of a UI rectangle (overlay: its world rect; camera/world: through the main camera).
Rect2 ScreenRectOf(const UiRect& rect);

}  // namespace askisi
