// TextLabel: a text on a UI rectangle, plain or rich (<b>, <i>, <color=#RRGGBB>, <size=N>; entities
// &lt; and &amp;). RichText::Escape makes any text show as typed in a rich label.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace askisi {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
const EnumNames& DescribeEnum(TextAlignment);

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }
  std::string text;
  bool richText = false;
  float fontSize = 32;
  TextAlignment alignment = TextAlignment::Center;
  bool wrap = true;
  bool bold = false;

  static void Describe(TypeDescriber<TextLabel>& d);
};

namespace RichText {
// Escapes markup so that the text shows exactly as given in a rich text label.
std::string Escape(const std::string& plain);
// The text with markup removed and entities decoded: what a reader sees.
std::string Strip(const std::string& rich);
}  // namespace RichText

}  // namespace askisi
