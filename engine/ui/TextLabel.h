// TextLabel: a text on a UI rectangle, plain or rich (<b>, <i>, <color=#RRGGBB>, <size=N>; entities
// &lt; and &amp;). RichText::Escape makes any text show as typed in a rich label.
#pragma once
#include <string>
#include <vector>

#include "engine/core/InstanceList.h"
#include "engine/ui/Graphic.h"

namespace askisi {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
const EnumNames& DescribeEnum(TextAlignment);

class TextLabel : public Graphic, public InstanceList<TextLabel> {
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
  // Words stay whole: a wrapping text with a word wider than its box, or too near its edges, is
  // drawn smaller (down to minFontSize, the smallest size still easy to read) before any word is
  // broken between syllables; only a word too wide even then is broken. Off: a word too wide is
  // broken at the text's own size (and bestFit shrinks what is left over).
  bool wholeWords = true;
  // A font family (its files are "<font>-Regular", "<font>-Bold" or "<font>.ttf" in a font
  // folder); empty: the default family. A family that cannot be found, or that lacks a letter of
  // the text, draws the text in the default family.
  std::string font;

  static void Describe(TypeDescriber<TextLabel>& d);

  // The values the appearance (engine/ui/Appearance.h) adjusts: as authored, and as it last wrote
  // them, so that a later change by code or a script is told apart from its own.
  struct LookValues {
    float fontSize = 0;
    float minFontSize = 0;
    bool bestFit = false;
    Color color;
    std::string font;
  };
  // How the appearance draws a rich text's own tags: each <size=N> times sizeScale and, with
  // recolour, each <color=...> as Appearance::TagColour gives it on `background` with `ink`.
  struct TagLook {
    float sizeScale = 1;
    bool recolour = false;
    Color background, ink;
    bool IsNone() const { return sizeScale == 1 && !recolour; }
    friend bool operator==(const TagLook&, const TagLook&) = default;
  };
  struct Look {
    bool captured = false;
    LookValues authored, applied;
    TagLook tags;
  };
  Look look;

  // The text as the renderer draws it: `text` itself, or for a rich text whose tags the
  // appearance changes, the text with those tags rewritten (kept until either changes).
  const std::string& DrawnText() const;

 private:
  struct Drawn {
    std::string from, text;
    TagLook with;
  };
  mutable Drawn drawn_;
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
// The text with every <size=N> scaled and, when recolouring, every <color=...> replaced as the
// look says; everything else (other tags, entities, what is not markup) stays byte for byte.
std::string Retag(const std::string& rich, const TextLabel::TagLook& look);
// Escapes markup so that the text shows exactly as given in a rich text label.
std::string Escape(const std::string& plain);
// The text with markup removed and entities decoded: what a reader sees.
std::string Strip(const std::string& rich);
}  // namespace RichText

}  // namespace askisi
