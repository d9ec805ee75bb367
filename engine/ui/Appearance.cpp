// Appearance: reading the choices, the colour maths of the high-contrast palette, and applying
// both to labels and images from the values each one remembers as authored.
#include "engine/ui/Appearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"

namespace askisi::Appearance {
namespace {

// What CalmBackground aims for: light colours reach this luminance or more (black text on them
// reads at 9:1 or better), dark ones this or less (white text at 8:1 or better).
constexpr float kLightAtLeast = 0.40f;
constexpr float kDarkAtMost = 0.08f;
// Where black and white text read equally well; lighter colours take black text.
constexpr float kCrossover = 0.179f;
// How much of a background's saturation the high-contrast palette keeps.
constexpr float kCalmSaturation = 0.55f;
// A control that stays light (a card showing a picture, a word piece) stays at or below this
// luminance: its rim, drawn in a darker shade of the face (about 0.55 of its luminance), then
// stands out from a light screen at 3:1, and black text on it still reads at 9:1.
constexpr float kLightControlAtMost = 0.44f;

float Channel(float c) {
  float v = std::clamp(c, 0.0f, 1.0f);
  return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

struct Hsl {
  float h = 0, s = 0, l = 0;
};

Hsl ToHsl(Color c) {
  float r = std::clamp(c.r, 0.0f, 1.0f), g = std::clamp(c.g, 0.0f, 1.0f), b = std::clamp(c.b, 0.0f, 1.0f);
  float hi = std::max({r, g, b}), lo = std::min({r, g, b});
  Hsl out;
  out.l = (hi + lo) / 2;
  float d = hi - lo;
  if (d <= 0) return out;
  out.s = out.l > 0.5f ? d / (2 - hi - lo) : d / (hi + lo);
  if (hi == r)
    out.h = (g - b) / d + (g < b ? 6.0f : 0.0f);
  else if (hi == g)
    out.h = (b - r) / d + 2;
  else
    out.h = (r - g) / d + 4;
  out.h /= 6;
  return out;
}

float HueChannel(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

Color FromHsl(Hsl x, float alpha) {
  if (x.s <= 0) return {x.l, x.l, x.l, alpha};
  float q = x.l < 0.5f ? x.l * (1 + x.s) : x.l + x.s - x.l * x.s;
  float p = 2 * x.l - q;
  return {HueChannel(p, q, x.h + 1.0f / 3), HueChannel(p, q, x.h), HueChannel(p, q, x.h - 1.0f / 3), alpha};
}

// Luminance rises with HSL lightness at a fixed hue and saturation, so the lightness that meets
// an aim is found by halving the interval between the colour's own and the extreme. Light: the
// smallest lightness at or above the colour's whose luminance reaches `aim`; dark: the largest at
// or below it whose luminance stays under `aim`. A colour that meets the aim already is kept.
Color ToLuminance(Hsl x, float alpha, bool light, float aim) {
  auto meets = [&](float l) {
    Hsl m = x;
    m.l = l;
    float lum = Luminance(FromHsl(m, alpha));
    return light ? lum >= aim : lum <= aim;
  };
  if (meets(x.l)) return FromHsl(x, alpha);
  float lo = light ? x.l : 0.0f, hi = light ? 1.0f : x.l;
  for (int i = 0; i < 24; ++i) {
    float mid = (lo + hi) / 2;
    if (light == meets(mid))
      hi = mid;
    else
      lo = mid;
  }
  x.l = light ? hi : lo;
  return FromHsl(x, alpha);
}

bool IsAncestorOf(const SceneObject* a, const SceneObject* o) {
  for (const SceneObject* p = o; p; p = p->Parent())
    if (p == a) return true;
  return false;
}

// An image that text can be judged against: mostly opaque, and shown whenever the label is (a
// hidden end panel is judged as it looks when shown: what hides it hides its text too).
bool IsBackground(const Image* image, const SceneObject* label) {
  if (!image || !image->enabled || image->color.a < 0.5f) return false;
  for (const SceneObject* p = &image->Owner(); p; p = p->Parent())
    if (!p->ActiveSelf() && !IsAncestorOf(p, label)) return false;
  return true;
}

// The colour an image is drawn in (before a button's state tints it).
Color Drawn(const Image& image) {
  return {image.color.r * image.materialColor.r, image.color.g * image.materialColor.g,
          image.color.b * image.materialColor.b, image.color.a};
}

// Whether a button with text on it tints this image by its state (pressed, highlighted, disabled:
// all darker). An icon button without text keeps its own side.
bool IsButtonFace(const Image& image) {
  if (!image.Owner().GetComponentInChildren<TextLabel>(true)) return false;
  for (const Selectable* s : image.Owner().GetComponents<Selectable>())
    if (s->transition == SelectableTransition::ColorTint && s->TintedGraphic() == &image) return true;
  return false;
}

// A button face that shows a picture (a fruit, a colour) and no text: the picture, not white
// text, is what the learner reads on it. Interface icons (a speaker, a sound sign) are white
// glyphs that read on a dark face, so they do not count.
bool ShowsOnlyAPicture(const Image& face) {
  const SceneObject& card = face.Owner();
  bool picture = false, text = false;
  auto visit = [&](auto& self, const SceneObject& o) -> void {
    if (&o != &card && !o.ActiveSelf()) return;
    if (const TextLabel* label = o.GetComponent<TextLabel>(); label && label->enabled && !label->text.empty())
      text = true;
    if (const Image* image = o.GetComponent<Image>();
        image && image != &face && image->enabled && image->picture &&
        image->picture->path.find("pictures/ui/") == std::string::npos)
      picture = true;
    for (const SceneObject* child : o.Children())
      self(self, *child);
  };
  visit(visit, card);
  return picture && !text;
}

Vec2 CentreOf(const SceneObject& o) {
  if (const UiRect* r = o.GetUiRect()) {
    Rect2 w = r->WorldRect();
    return {w.x + w.width / 2, w.y + w.height / 2};
  }
  return {};
}

bool Covers(const SceneObject& o, Vec2 p) {
  const UiRect* r = o.GetUiRect();
  return r && r->WorldRect().Contains(p);
}

}  // namespace

float TextScale(const std::string& choice) {
  if (choice == "large") return 1.25f;
  if (choice == "larger") return 1.5f;
  return 1.0f;
}

AppearanceSettings Read(const PreferenceStore& store) {
  AppearanceSettings s;
  s.textScale = TextScale(store.GetString(kTextSizeKey, "normal"));
  s.highContrast = store.GetString(kPaletteKey, "normal") == "highContrast";
  s.font = store.GetString(kFontKey, "");
  if (s.font == kDefaultFont) s.font.clear();
  return s;
}

float Luminance(Color c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color CalmBackground(Color c, bool dark) {
  Hsl x = ToHsl(c);
  x.s *= kCalmSaturation;
  bool light = !dark && Luminance(c) >= kCrossover;
  return ToLuminance(x, c.a, light, light ? kLightAtLeast : kDarkAtMost);
}

Color TextColourOn(Color background) {
  Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
  return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

Color TagColour(Color tag, Color background, Color ink) {
  return Contrast(tag, background) >= kHighContrast ? tag : ink;
}

Color TintKeepingSide(Color c, Color tint, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  Color tinted{c.r + (tint.r - c.r) * amount, c.g + (tint.g - c.g) * amount, c.b + (tint.b - c.b) * amount,
               c.a};
  float own = Luminance(c);
  bool light = own >= kCrossover;
  float aim = light ? std::min(own, kLightAtLeast) : std::max(own, kDarkAtMost);
  return ToLuminance(ToHsl(tinted), c.a, light, aim);
}

Color BackgroundOf(const TextLabel& label, Color backdrop) {
  const SceneObject* self = &label.Owner();
  const SceneObject* o = self;
  if (const Image* own = o->GetComponent<Image>(); IsBackground(own, self)) return Drawn(*own);
  Vec2 centre = CentreOf(*o);
  for (const SceneObject* p = o->Parent(); p; o = p, p = p->Parent()) {
    // Earlier siblings are drawn before `o`: the nearest one under the label's centre wins.
    const auto& siblings = p->Children();
    auto at = std::find(siblings.begin(), siblings.end(), o);
    while (at != siblings.begin()) {
      const SceneObject* s = *--at;
      if (!Covers(*s, centre)) continue;
      if (const Image* im = s->GetComponent<Image>(); IsBackground(im, self)) return Drawn(*im);
    }
    // An ancestor is below the label only where it covers it (a caption under an icon is not on it).
    if (!Covers(*p, centre)) continue;
    if (const Image* im = p->GetComponent<Image>(); IsBackground(im, self)) return Drawn(*im);
  }
  return backdrop;
}

void ApplyTo(TextLabel& label, const AppearanceSettings& s, Color background) {
  TextLabel::Look& look = label.look;
  TextLabel::LookValues& authored = look.authored;
  if (!look.captured) {
    authored = {label.fontSize, label.minFontSize, label.bestFit, label.color, label.font};
    look.captured = true;
  } else {
    const TextLabel::LookValues& applied = look.applied;
    if (label.fontSize != applied.fontSize) authored.fontSize = label.fontSize;
    if (label.minFontSize != applied.minFontSize) authored.minFontSize = label.minFontSize;
    if (label.bestFit != applied.bestFit) authored.bestFit = label.bestFit;
    if (!(label.color == applied.color)) authored.color = label.color;
    if (label.font != applied.font) authored.font = label.font;
  }

  TextLabel::LookValues target = authored;
  if (s.textScale != 1) {
    target.fontSize = authored.fontSize * s.textScale;
    // A larger text shrinks back to fit its box rather than running out of it.
    target.bestFit = true;
    target.minFontSize = authored.bestFit ? authored.minFontSize : authored.fontSize;
  }
  if (!s.font.empty()) target.font = s.font;
  if (s.highContrast) {
    Color c = TextColourOn(background);
    c.a = authored.color.a;
    target.color = c;
  }

  // The text's own tags follow: sizes grow with the text, colours give way where they read poorly.
  look.tags = {s.textScale, s.highContrast, background, target.color};

  label.fontSize = target.fontSize;
  label.minFontSize = target.minFontSize;
  label.bestFit = target.bestFit;
  label.color = target.color;
  if (label.font != target.font) label.font = target.font;
  look.applied = std::move(target);
}

Color CalmControlFace(Color c) {
  Hsl x = ToHsl(c);
  x.s *= kCalmSaturation;
  const float own = Luminance(c);
  if (own < kCrossover) return ToLuminance(x, c.a, false, kDarkAtMost);
  if (own > kLightControlAtMost) return ToLuminance(x, c.a, false, kLightControlAtMost);
  return ToLuminance(x, c.a, true, kLightAtLeast);
}

namespace {
// Shows an authored colour as the palette does and remembers both, so that the next pass knows the
// colour for its own. A button's face goes dark: its state tints only darken it, and white text
// only gains by that. A card that shows only a picture keeps its own side, so that the picture
// keeps the light ground it was drawn for; a light control keeps an edge that shows.
Color HighContrastColour(const Image& image, Color authored) {
  if (IsButtonFace(image) && !ShowsOnlyAPicture(image)) return CalmBackground(authored, true);
  if (image.Owner().GetComponent<Selectable>()) return CalmControlFace(authored);
  return CalmBackground(authored);
}

void Show(Image& image, Color authored, bool highContrast) {
  Image::Look& look = image.look;
  image.color = highContrast ? HighContrastColour(image, authored) : authored;
  look.captured = true;
  look.highContrast = highContrast;
  look.authored = authored;
  look.applied = image.color;
}
}  // namespace

void ApplyTo(Image& image, const AppearanceSettings& s) {
  const Image::Look& look = image.look;
  if (look.captured && image.color == look.applied && look.highContrast == s.highContrast) return;
  Show(image, AuthoredColor(image), s.highContrast);
}

Color AuthoredColor(const Image& image) {
  const Image::Look& look = image.look;
  return look.captured && image.color == look.applied ? look.authored : image.color;
}

void SetAuthoredColor(Image& image, Color authored) {
  Show(image, authored, InEffect().highContrast);
}

namespace {
AppearanceSettings inEffect;
}  // namespace

const AppearanceSettings& InEffect() {
  return inEffect;
}

void SetInEffect(const AppearanceSettings& s) {
  inEffect = s;
}

void ApplyAll(Engine& engine, const AppearanceSettings& s, Color backdrop) {
  Image::ForEach([&](Image* image) {
    if (engine.InPlay(*image)) ApplyTo(*image, s);
  });
  TextLabel::ForEach([&](TextLabel* label) {
    if (!engine.InPlay(*label)) return;
    ApplyTo(*label, s, s.highContrast ? BackgroundOf(*label, backdrop) : backdrop);
  });
}

}  // namespace askisi::Appearance

namespace askisi {

AppearanceSystem::~AppearanceSystem() {
  // Drawing after this engine is gone (another engine, a test) starts from the defaults again.
  if (passes_ > 0) Appearance::SetInEffect({});
}

void AppearanceSystem::LayoutPhase(Engine& engine) {
  // The choices are read again only when the store has changed since (a few lookups each).
  const PreferenceStore& store = PreferenceStore::Current();
  if (const uint64_t revision = store.Revision(); revision != storeSeen_) {
    chosen_ = Appearance::Read(store);
    storeSeen_ = revision;  // a write during the read moves the revision on again
  }
  const AppearanceSettings& s = chosen_;
  const uint64_t tree = SceneObject::TreeVersion();
  if (s == last_) {
    // At the defaults every label and image shows its authored values, and those are what it
    // holds: the first pass after a change of choice sorts out any value written since.
    if (s == AppearanceSettings{} || (tree == treeSeen_ && engine.screenSize == screenSeen_)) return;
  }
  Appearance::ApplyAll(engine, s, backdrop);
  Appearance::SetInEffect(s);
  last_ = s;
  treeSeen_ = tree;
  screenSeen_ = engine.screenSize;
  ++passes_;
}

}  // namespace askisi
