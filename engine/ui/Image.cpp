// Image: registration, and the checks of a slice (an image is plain data; the renderer draws it).
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

// Every check comes before the write to v, so a ValueError leaves the old slice as it was. The
// picture's size plays no part here; SetSlice compares the borders with it afterwards.
void FieldTraits<ImageSlice>::FromJson(ImageSlice& v, const Json& j, ValueContext&) {
  const std::string expected =
      "expected [left, top, right, bottom]: four whole numbers of picture pixels, 0 or more";
  if (!j.is_array()) throw ValueError(expected + ", got " + EchoValue(j));
  if (j.size() != 4)
    throw ValueError(expected + ", got " + std::to_string(j.size()) + " number" + (j.size() == 1 ? "" : "s"));
  static const char* const names[] = {"left", "top", "right", "bottom"};
  int32_t parts[4];
  for (size_t i = 0; i < 4; ++i) {
    const Json& e = j[i];
    // A float without a fraction counts as whole: 12.0 is taken, 12.5 is refused. The type tests
    // come first, so a string or null never reaches the conversion to double.
    bool whole =
        e.is_number_integer() || (e.is_number_float() && std::floor(e.get<double>()) == e.get<double>());
    if (!whole) throw ValueError(expected + "; " + names[i] + " is " + EchoValue(e));
    // The range is tested on the double, before narrowing, so a huge number is refused instead of
    // wrapping in int32_t. With each part at most 65536, the sums in CheckSlice reach 131072 at
    // most and cannot overflow.
    double d = e.get<double>();
    if (d < 0) throw ValueError(expected + "; " + names[i] + " is negative (" + EchoValue(e) + ")");
    if (d > 65536)
      throw ValueError(expected + "; " + names[i] + " is larger than any picture (" + EchoValue(e) + ")");
    parts[i] = static_cast<int32_t>(d);
  }
  v = {parts[0], parts[1], parts[2], parts[3]};
}

// The check throws before the assignment, so a refused slice leaves the old one in place. Setting
// picture later does not repeat the check.
void Image::SetSlice(ImageSlice s) {
  CheckSlice(picture, s);
  slice = s;
}

// Without a picture, or with one whose width or height is not yet positive, any slice passes.
// Borders may meet exactly: on a picture 64 wide, 32 + 32 passes and 40 + 30 is refused.
void Image::CheckSlice(const PictureRef& picture, ImageSlice s) {
  if (picture && picture->width > 0 && picture->height > 0) {
    auto of = [&](const char* sum, int32_t limit, int32_t a, int32_t b) {
      return ValueError(std::string("expected ") + sum + " at most " + std::to_string(limit) +
                        ", the picture '" + picture->path + "' being " + std::to_string(picture->width) +
                        " × " + std::to_string(picture->height) + ", got " + std::to_string(a) + " + " +
                        std::to_string(b));
    };
    if (s.left + s.right > picture->width) throw of("left + right", picture->width, s.left, s.right);
    if (s.top + s.bottom > picture->height) throw of("top + bottom", picture->height, s.top, s.bottom);
  }
}

void Image::Describe(TypeDescriber<Image>& d) {
  // `slice` after `picture`: fields are set in this order, so its check sees the picture's size.
  d.Base<Graphic>()
      .Field("picture", &Image::picture)
      .Field("fillAmount", &Image::fillAmount)
      .Field("materialColor", &Image::materialColor)
      .Field("preserveAspect", &Image::preserveAspect)
      .Property("slice", &Image::Slice, &Image::SetSlice)
      .Items(4, 0)
      .Help(
          "the picture's border in its pixels, for drawing it in nine parts: the corners keep their size, "
          "the edges stretch along their length, the middle both ways; all 0: stretched whole");
}

}  // namespace askisi
