// HitTest: which shown graphic takes the pointer at a screen point. It walks each root canvas's
// tree from the top of the drawing order down and stops at the first hit, working out each
// object's rectangle from its parent's on the way down, so an object costs the same at any depth.
#pragma once
#include "engine/core/Math.h"

namespace askisi {

class Engine;
class SceneObject;

// The object of the topmost shown graphic with raycastTarget under the point, in drawing order:
// canvases by sortOrder then scene order, children over their parent, later siblings over earlier
// ones; a scroll view's content is hit only inside the view. Nothing is kept between calls, so
// the answer always follows what code did to the scene since the last one.
SceneObject* TopmostHit(Engine& engine, Vec2 screenPoint);

}  // namespace askisi
