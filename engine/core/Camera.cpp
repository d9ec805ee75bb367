// The orthographic camera's conversions.
#include "engine/core/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/FirstActive.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

Camera* Camera::Main() {
  return FirstActiveInSceneOrder<Camera>([](const Camera& c) { return c.main; });
}

Vec3 Camera::Position() const {
  return GetPlacement().WorldPosition();
}
void Camera::SetPosition(Vec3 p) {
  GetPlacement().SetWorldPosition(p);
}

// `size` is half the visible height in world units: size 5 on a screen 720 high gives 10 / 720,
// about 0.014. A height of zero or less gives 1, so WorldToScreenPoint does not divide by zero for
// lack of a screen.
float Camera::UnitsPerPixel() const {
  Engine* e = Engine::CurrentOrNull();
  float h = e ? e->screenSize.y : 720.0f;
  return h > 0 ? 2.0f * size / h : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Engine* e = Engine::CurrentOrNull();
  Vec2 screen = e ? e->screenSize : Vec2{1280, 720};
  float u = UnitsPerPixel();
  Vec3 p = Position();
  return {p.x + (s.x - screen.x / 2) * u, p.y + (s.y - screen.y / 2) * u, p.z + s.z};
}

// The inverse of ScreenToWorldPoint; keep the two in step.
Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Engine* e = Engine::CurrentOrNull();
  Vec2 screen = e ? e->screenSize : Vec2{1280, 720};
  float u = UnitsPerPixel();
  Vec3 p = Position();
  return {(w.x - p.x) / u + screen.x / 2, (w.y - p.y) / u + screen.y / 2, w.z - p.z};
}

void Camera::Describe(TypeDescriber<Camera>& d) {
  d.Field("main", &Camera::main)
      .Field("size", &Camera::size)
      .Property("position", &Camera::Position, &Camera::SetPosition);
}

}  // namespace askisi
