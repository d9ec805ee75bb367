// Camera: an orthographic view; the main camera converts between screen and world points.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Math.h"

namespace askisi {

template <class T>
class TypeDescriber;

class Camera : public Component, public InstanceList<Camera> {
 public:
  bool main = true;
  float size = 5.0f;  // half the view's height in world units
  // The camera looks along +z from its object's world position.

  static Camera* Main();
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  // A screen point (pixels, origin bottom-left) and a distance in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // World units per screen pixel.
  float UnitsPerPixel() const;

  static void Describe(TypeDescriber<Camera>& d);
};

}  // namespace askisi
