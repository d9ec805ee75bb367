// TextLabel: a text on a UI rectangle, plain or rich (<b>, <i>, <color=#RRGGBB>, <size=N>; entities
// &lt; and &amp;). RichText::Escape makes any text show as typed in a rich label.
#pragma once
#include <string>
#include <vector>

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
  // Shrinks the text (from fontSize down to minFontSize) until it fits its rectangle: for a word
  // still wider than its card after wrapping, or more lines than the card is high.
  bool bestFit = false;
  float minFontSize = 12;

  static void Describe(TypeDescriber<TextLabel>& d);
};

namespace RichText {
// A stretch of text in one style, as the renderer draws it.
struct Run {
  std::string text;  // entities decoded
  bool bold = false;
  bool italic = false;
  bool hasColor = false;
  Color color;
  float size = 0;  // 0: the label's own font size
};
// The runs of a rich text; anything that is not one of the tags above shows as typed.
std::vector<Run> Parse(const std::string& rich);
// Escapes markup so that the text shows exactly as given in a rich text label.
std::string Escape(const std::string& plain);
// The text with markup removed and entities decoded: what a reader sees.
std::string Strip(const std::string& rich);
}  // namespace RichText

}  // namespace askisi
