// TextLabel registration and the rich-text markup: parsing into styled runs, stripping, escaping.
#include "engine/ui/TextLabel.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Appearance.h"

namespace askisi {

const EnumNames& DescribeEnum(TextAlignment) {
  // The numbers must match the order of the enumerators in TextLabel.h, which count up from 0
  // there, so inserting or moving one means renumbering here.
  static const EnumNames n{"TextAlignment",
                           {{"TopLeft", 0},
                            {"Top", 1},
                            {"TopRight", 2},
                            {"Left", 3},
                            {"Center", 4},
                            {"Right", 5},
                            {"BottomLeft", 6},
                            {"Bottom", 7},
                            {"BottomRight", 8}}};
  return n;
}

void TextLabel::Describe(TypeDescriber<TextLabel>& d) {
  d.Base<Graphic>()
      .Field("text", &TextLabel::text)
      .Field("richText", &TextLabel::richText)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("alignment", &TextLabel::alignment)
      .Field("wrap", &TextLabel::wrap)
      .Field("bold", &TextLabel::bold)
      .Field("bestFit", &TextLabel::bestFit)
      .Field("minFontSize", &TextLabel::minFontSize)
      .Field("wholeWords", &TextLabel::wholeWords)
      .Help("draw a text smaller, down to minFontSize, before breaking a word between syllables")
      .Field("font", &TextLabel::font)
      .Help(
          "a font family in a font folder (\"OpenDyslexic\"); empty: DejaVu Sans. A text with a letter "
          "the family lacks is drawn in DejaVu Sans");
}

// Returns a reference, either to `text` itself or to the cached copy in drawn_, so its contents
// change when a later call rebuilds the cache.
const std::string& TextLabel::DrawnText() const {
  if (!richText || look.tags.IsNone()) return text;
  // Both the source text and the tag look form the cache key; checking only one would keep drawing
  // stale sizes, colours or words after the other changed.
  if (drawn_.from != text || !(drawn_.with == look.tags)) {
    drawn_.from = text;
    drawn_.with = look.tags;
    drawn_.text = RichText::Retag(text, look.tags);
  }
  return drawn_.text;
}

namespace RichText {
namespace {

enum class Tag { Bold, Italic, Colour, Size };

// One open tag on the stack. `color` has meaning only for Tag::Colour and `size` only for
// Tag::Size.
struct Style {
  Tag tag;
  Color color;
  float size = 0;
};

// compare stops at the end of `s`, so a tag cut short there simply does not match. `at` must not
// exceed s.size().
bool StartsWith(const std::string& s, size_t at, std::string_view prefix) {
  return s.compare(at, prefix.size(), prefix) == 0;
}

// The value of "<name=VALUE>" with optional quotes, or false when the tag does not close.
bool TagValue(const std::string& s, size_t valueAt, std::string& value, size_t& end) {
  // The first '>' ends the tag, even inside quotes. For <size="20"> with valueAt 6, the value
  // becomes 20 and `end` is 11, just past the '>'.
  size_t close = s.find('>', valueAt);
  if (close == std::string::npos) return false;
  value = s.substr(valueAt, close - valueAt);
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  end = close + 1;
  return true;
}

bool ParseSize(const std::string& v, float& out) {
  if (v.empty()) return false;
  char* stop = nullptr;
  float f = std::strtof(v.c_str(), &stop);
  // The whole value must be a number: "20px" stops at 'p' and is refused. Written as !(f > 0), the
  // test refuses NaN along with zero and negatives.
  if (stop != v.c_str() + v.size() || !(f > 0)) return false;
  out = f;
  return true;
}

// Reads a tag at s[at] == '<'. Returns false (the '<' is then text) when it is not one of ours.
// A closing tag pops the innermost open tag of its kind.
bool ReadTag(const std::string& s, size_t at, std::vector<Style>& open, size_t& end) {
  auto opening = [&](Tag t, size_t len) {
    open.push_back({t, {}, 0});
    end = at + len;
    return true;
  };
  auto close = [&](Tag t, size_t len) {
    // Tags may close out of order: in <b><i></b> only the bold entry goes and italic stays open.
    for (size_t i = open.size(); i-- > 0;)
      if (open[i].tag == t) {
        open.erase(open.begin() + static_cast<long>(i));
        break;
      }
    // Reached even when no such tag was open, so a stray closing tag is consumed and not shown.
    end = at + len;
    return true;
  };
  if (StartsWith(s, at, "<b>")) return opening(Tag::Bold, 3);
  if (StartsWith(s, at, "<i>")) return opening(Tag::Italic, 3);
  if (StartsWith(s, at, "</b>")) return close(Tag::Bold, 4);
  if (StartsWith(s, at, "</i>")) return close(Tag::Italic, 4);
  if (StartsWith(s, at, "</color>")) return close(Tag::Colour, 8);
  if (StartsWith(s, at, "</size>")) return close(Tag::Size, 7);
  std::string value;
  if (StartsWith(s, at, "<color=")) {
    // `end` may already be set when this returns false, so callers use it only on success. Nothing
    // is pushed before the value passes, which leaves the stack as it was.
    if (!TagValue(s, at + 7, value, end) || value.empty() || value[0] != '#') return false;
    auto c = ParseHexColor(value);
    if (!c) return false;
    open.push_back({Tag::Colour, *c, 0});
    return true;
  }
  if (StartsWith(s, at, "<size=")) {
    float size = 0;
    if (!TagValue(s, at + 6, value, end) || !ParseSize(value, size)) return false;
    open.push_back({Tag::Size, {}, size});
    return true;
  }
  return false;
}

// Goes from the outermost tag to the innermost, so the inner colour or size wins:
// <size=20><size=30> gives 30, and after one </size> it is 20 again.
Run StyleOf(const std::vector<Style>& open) {
  Run r;
  for (const Style& st : open) {
    if (st.tag == Tag::Bold) r.bold = true;
    if (st.tag == Tag::Italic) r.italic = true;
    if (st.tag == Tag::Colour) {
      r.hasColor = true;
      r.color = st.color;
    }
    if (st.tag == Tag::Size) r.size = st.size;
  }
  return r;
}

}  // namespace

std::vector<Run> Parse(const std::string& rich) {
  std::vector<Run> runs;
  std::vector<Style> open;
  Run current = StyleOf(open);
  size_t i = 0;
  while (i < rich.size()) {
    char ch = rich[i];
    size_t end = 0;
    if (ch == '<' && ReadTag(rich, i, open, end)) {
      // ReadTag has already changed the open tags; the text so far keeps the style it had.
      runs.push_back(current);
      // Drops the empty run that adjacent tags, or a tag at the very start, would leave.
      if (runs.back().text.empty()) runs.pop_back();
      current = StyleOf(open);
      i = end;
    } else if (ch == '&' && StartsWith(rich, i, "&lt;")) {
      // The decoded character goes straight to the output and is not read again, so it cannot
      // start a tag. Likewise "&amp;lt;" shows as "&lt;".
      current.text += '<';
      i += 4;
    } else if (ch == '&' && StartsWith(rich, i, "&amp;")) {
      current.text += '&';
      i += 5;
    } else {
      current.text += ch;
      ++i;
    }
  }
  if (!current.text.empty()) runs.push_back(current);
  return runs;
}

// Tags are found exactly as Parse finds them, so a tag that Parse shows as text stays text.
std::string Retag(const std::string& rich, const TextLabel::TagLook& look) {
  if (look.IsNone()) return rich;
  std::string out;
  out.reserve(rich.size() + 16);
  std::vector<Style> open;
  size_t i = 0;
  while (i < rich.size()) {
    size_t end = 0;
    if (rich[i] != '<' || !ReadTag(rich, i, open, end)) {
      out += rich[i++];
      continue;
    }
    // ReadTag pushed the style of an opening colour or size tag.
    if (StartsWith(rich, i, "<size=") && look.sizeScale != 1) {
      char number[32];
      // open.back() holds the size from the source text, so nested tags do not compound: at scale
      // 2, <size=20><size=10> become 40 and 20.
      std::snprintf(number, sizeof number, "%g", open.back().size * look.sizeScale);
      out += "<size=";
      out += number;
      out += '>';
    } else if (StartsWith(rich, i, "<color=") && look.recolour) {
      Color c = Appearance::TagColour(open.back().color, look.background, look.ink);
      // The replacement colour keeps the alpha the tag was written with.
      c.a = open.back().color.a;
      out += "<color=" + FormatHexColor(c) + ">";
    } else {
      // Closing tags are copied too, and ReadTag has already popped them, so `open` stays in step
      // with the text.
      out.append(rich, i, end - i);
    }
    i = end;
  }
  return out;
}

std::string Strip(const std::string& rich) {
  std::string out;
  for (const Run& r : Parse(rich))
    out += r.text;
  return out;
}

// Escaping '&' and '<' is enough: with no '<' left no tag can start, and with no bare '&' no
// entity can be decoded.
std::string Escape(const std::string& plain) {
  std::string out;
  out.reserve(plain.size());
  // A single pass over the input, so the '&' of an entity just written is not escaped again. "<b>"
  // becomes "&lt;b>", which Parse turns back into "<b>".
  for (char ch : plain) {
    if (ch == '&')
      out += "&amp;";
    else if (ch == '<')
      out += "&lt;";
    else
      out += ch;
  }
  return out;
}

}  // namespace RichText
}  // namespace askisi
