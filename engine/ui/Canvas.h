// Canvas: the root of a UI tree and how it meets the screen. An overlay canvas spans the screen
// (world x, y are screen pixels); a camera canvas spans the main camera's view at planeDistance;
// a world canvas is placed by its own rectangle.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class LayoutState;

enum class RenderMode { overlay = 0, camera = 1, world = 2 };
const EnumNames& DescribeEnum(RenderMode);

// How the reference size meets a screen of another shape:
//   fit                 the whole reference size shows (the smaller of the two ratios); the
//                       longer side gets a band
//   matchWidthOrHeight  the screen's width ratio, its height ratio, or between them (on a log
//                       scale) by matchWidthOrHeight 0..1, so a portrait screen can use its height
enum class ScreenMatchMode { fit = 0, matchWidthOrHeight = 1 };
const EnumNames& DescribeEnum(ScreenMatchMode);

class Canvas : public Component, public InstanceList<Canvas> {
 public:
  RenderMode renderMode = RenderMode::overlay;
  float planeDistance = 100.0f;
  // The layout's design resolution; the canvas scales to fit it on the screen. 0 0: no scaling.
  Vec2 referenceSize{0, 0};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::fit;
  // 0: scale by the width, 1: by the height, 0.5: the geometric mean (only in matchWidthOrHeight).
  float matchWidthOrHeight = 0;
  // Canvases draw in this order (higher on top), then in scene order.
  int32_t sortOrder = 0;

  // The root canvas above (or on) an object, nullptr when it is not in a UI tree.
  static Canvas* RootOf(const SceneObject& o);
  float ScaleFactor() const;
  // The scale for a screen and a reference size under a mode (1 when either size is empty).
  static float ScaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);
  // Sets a root canvas's rectangle from the screen (or camera); run by the layout and on creation.
  void FitToScreen();
  // Everything FitToScreen reads and writes (see LayoutState).
  void WriteLayoutState(LayoutState& s) const;
  void OnCreate() override { FitToScreen(); }

  static void Describe(TypeDescriber<Canvas>& d);
};

}  // namespace askisi
