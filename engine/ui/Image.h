// Image: a picture (or a plain rectangle without one) tinted by a colour, optionally filled only
// in part from the left (fillAmount 0..1, the timer bar), optionally drawn in nine parts so that
// its corners and borders keep their size on any rectangle (slice).
// Also ImageSlice, the border that says where the nine parts are, and its field traits.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/InstanceList.h"
#include "engine/ui/Graphic.h"

namespace askisi {

// A picture's border in its own pixels, for drawing it in nine parts: the four corners keep their
// size, the edges between them stretch along their length, the middle both ways. All zero: no
// slice, the picture stretched whole.
struct ImageSlice {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Any() const { return left != 0 || top != 0 || right != 0 || bottom != 0; }
  bool operator==(const ImageSlice&) const = default;
};

// Written [left, top, right, bottom]: four whole numbers, none negative.
template <>
struct FieldTraits<ImageSlice> {
  static constexpr FieldKind kind = FieldKind::List;
  static constexpr FieldKind elementKind = FieldKind::Int;
  static std::string TypeName() { return "[left, top, right, bottom] in picture pixels"; }
  static Json ToJson(const ImageSlice& v, ValueContext&) {
    return Json::array({v.left, v.top, v.right, v.bottom});
  }
  static void FromJson(ImageSlice& v, const Json& j, ValueContext&);
  static void Remap(ImageSlice&, const RemapTable&) {}
};

class Image : public Graphic, public InstanceList<Image> {
 public:
  PictureRef picture;
  float fillAmount = 1.0f;
  // The colour of the image's material; widgets may read it to derive tints.
  Color materialColor{1, 1, 1, 1};
  bool preserveAspect = false;
  // Drawn in nine parts when any border is set. Corners are drawn at their size in picture pixels
  // (one pixel a unit of the canvas), shrunk evenly when the rectangle is smaller than two
  // borders; fillAmount cuts the finished picture, as it cuts a whole one.
  ImageSlice slice;

  static void Describe(TypeDescriber<Image>& d);

  // As scene files and scripts set it: refused when two opposite borders together are wider or
  // higher than the picture already set (a picture of unknown size is not checked).
  ImageSlice Slice() const { return slice; }
  void SetSlice(ImageSlice s);
  // Throws a ValueError when two opposite borders together exceed the picture's size.
  static void CheckSlice(const PictureRef& picture, ImageSlice s);

  // The colour as authored and as the appearance (engine/ui/Appearance.h) last wrote it.
  struct Look {
    bool captured = false;
    bool highContrast = false;  // the palette `applied` was worked out for
    Color authored, applied;
  };
  Look look;
};

}  // namespace askisi
