// Appearance: the learner's text size, palette and font, applied by the UI kit to every label and
// image of every scene, whatever its file says. The choices live in the preference store under
// generic keys; the defaults leave each scene exactly as authored.
//   Appearance::Read(store)          the stored choices
//   Appearance::ApplyAll(engine, s)  adjusts every label and image (each remembers its authored values)
//   InstallUi adds an AppearanceSystem, which applies the stored choices in the layout phase of a
//   frame in which a choice, a tree's shape or the screen's size changed, so a scene that loads,
//   an object that is cloned or shown and a choice that changes all show at the next frame.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace askisi {

class PreferenceStore;
class TextLabel;
class Image;

struct AppearanceSettings {
  float textScale = 1;
  bool highContrast = false;
  // A font family for every label; empty: each label's own.
  std::string font;
  friend bool operator==(const AppearanceSettings&, const AppearanceSettings&) = default;
};

namespace Appearance {

// The preference keys (string values) and what each one holds.
inline constexpr const char* kTextSizeKey = "Appearance.TextSize";  // "normal", "large", "larger"
inline constexpr const char* kPaletteKey = "Appearance.Palette";    // "normal", "highContrast"
inline constexpr const char* kFontKey = "Appearance.Font";          // a font family; see kDefaultFont
// The family every label uses unless it names another; choosing it means "as authored".
inline constexpr const char* kDefaultFont = "DejaVuSans";
// The contrast high-contrast text reaches on the colour behind it.
inline constexpr float kHighContrast = 7.0f;

AppearanceSettings Read(const PreferenceStore& store);
// The size factor of a text-size choice: 1, 1.25, 1.5; anything else reads as normal.
float TextScale(const std::string& choice);

// The relative luminance of a colour (its alpha ignored), 0 for black to 1 for white.
float Luminance(Color c);
// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
float Contrast(Color a, Color b);
// The high-contrast form of a colour that text may sit on: less saturated, and either light
// enough for black text or dark enough for white text, both at well over kHighContrast. Hue and
// alpha are kept, so a scene keeps its look, only calmer. With `dark` the colour always takes the
// dark side (the face of a button with text, which its pressed and disabled looks only darken).
Color CalmBackground(Color c, bool dark = false);
// The high-contrast face of a control that is not a dark button face (a card that shows a picture
// and no text, a word piece): a light colour stays light, calmer, and no lighter than a luminance
// of 0.44, so that the control's darker rim still reads at 3:1 on a light screen; a dark one goes
// as dark as CalmBackground takes it.
Color CalmControlFace(Color c);
// Black or white (alpha 1), whichever reads better on `background`.
Color TextColourOn(Color background);
// The high-contrast colour of a rich text's colour tag on `background`: the tag's own colour where
// it reads at kHighContrast or better there, else `ink` (the label's high-contrast text colour).
Color TagColour(Color tag, Color background, Color ink);
// A drawn colour under an animation's tint (moved toward `tint` by `amount`, alpha kept) in the
// high-contrast palette: the tint's hue shows, but the colour keeps its side of the text on it. A
// light colour (luminance at the crossover or above) ends no darker than the calm palette's light
// bound, or than itself when it was darker already; a dark one no lighter than the dark bound, or
// than itself. So black or white text that read at 8:1 on the colour still does under any tint.
Color TintKeepingSide(Color c, Color tint, float amount);
// What a label is drawn on: the nearest image below its centre that shows whenever it does (on its
// own object, on an earlier sibling of it or of an ancestor, or on an ancestor), in the colour it
// is drawn in (its material's included), else `backdrop`.
Color BackgroundOf(const TextLabel& label, Color backdrop);

// Adjusts one label or image to the settings, starting from its authored values (remembered by
// the component on first use; a value that code or a script changes since becomes the authored
// one). Text grows by textScale and shrinks back to fit its rectangle, never below the label's
// own lower bound (its minFontSize when it fits itself, otherwise its authored size).
void ApplyTo(TextLabel& label, const AppearanceSettings& s, Color background);
void ApplyTo(Image& image, const AppearanceSettings& s);
// For code that gives an image a colour for a while and then its own back (a flash): the colour as
// authored, which a pass may have shown otherwise, and setting one as authored, shown at once as
// the choices in effect show it, so that a pass in between leaves it as it is.
Color AuthoredColor(const Image& image);
void SetAuthoredColor(Image& image, Color authored);
// Every label and image of the engine's scene in play and of its kept objects: images first, so
// labels are judged against the colours they will be drawn on.
void ApplyAll(Engine& engine, const AppearanceSettings& s, Color backdrop);

// The choices the last pass applied (the defaults before any, and again once the system that made
// it is gone): what drawing code that works out colours of its own (animation tints) follows.
const AppearanceSettings& InEffect();
// Set by the AppearanceSystem after each pass.
void SetInEffect(const AppearanceSettings& s);

}  // namespace Appearance

// Applies the stored choices in the layout phase (before any drawing), but only in a frame in
// which they differ from the last pass's, or a tree has changed shape since it (a scene loaded, an
// object added, shown, hidden or moved), or the screen has changed size (turned upright): what
// labels sit on may have changed. A settled frame touches no label or image. While every choice
// is at its default, and was at the last pass too, a pass would change nothing (each value is its
// authored one), so none is made whatever changes. A value code writes to a label or image
// meanwhile shows as written until the next pass, which takes it as the authored one.
class AppearanceSystem : public FrameSystem {
 public:
  AppearanceSystem() = default;
  AppearanceSystem(const AppearanceSystem&) = delete;
  AppearanceSystem& operator=(const AppearanceSystem&) = delete;
  ~AppearanceSystem() override;
  // The colour the renderer clears to: what a label with no image below it sits on.
  Color backdrop{0.12f, 0.14f, 0.18f, 1};
  void LayoutPhase(Engine& engine) override;
  // How many passes over the labels and images have run (for tests).
  int PassesRun() const { return passes_; }

 private:
  AppearanceSettings last_;    // the choices of the last pass; the defaults before the first
  AppearanceSettings chosen_;  // the stored choices as last read
  uint64_t storeSeen_ = 0;     // PreferenceStore::Revision() when they were read
  uint64_t treeSeen_ = 0;      // SceneObject::TreeVersion() at the last pass
  Vec2 screenSeen_;            // the screen's size then: a turned screen moves what labels sit on
  int passes_ = 0;
};

}  // namespace askisi
