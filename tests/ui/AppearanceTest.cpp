// The appearance: larger text that still fits its box, a high-contrast palette that reaches 7:1
// between every label and what it sits on, a font family for every label, and all of it undone
// when the learner goes back to the defaults.
#include "engine/ui/Appearance.h"

#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/TextForms.h"
#if defined(ASKISI_PLAYER_TESTS)
#include "engine/backend/sdl/AnimationLook.h"
#include "engine/ui/Animator.h"
#endif
#include "engine/storage/PreferenceStore.h"
#include "tests/ui/UiFixture.h"

namespace ui_test {
namespace {

using askisi::AppearanceSettings;
using askisi::Color;
using askisi::Image;
using askisi::TextLabel;
namespace Appearance = askisi::Appearance;

Color Hex(const char* text) {
  return *askisi::ParseHexColor(text);
}

TEST(AppearanceColours, ContrastRatiosAreThoseOfTheWebGuidelines) {
  EXPECT_NEAR(Appearance::Contrast(Hex("#000000"), Hex("#FFFFFF")), 21.0f, 1e-3f);
  EXPECT_NEAR(Appearance::Contrast(Hex("#FFFFFF"), Hex("#000000")), 21.0f, 1e-3f);
  EXPECT_NEAR(Appearance::Contrast(Hex("#777777"), Hex("#FFFFFF")), 4.48f, 0.01f);
  EXPECT_NEAR(Appearance::Contrast(Hex("#2F6DB5"), Hex("#2F6DB5")), 1.0f, 1e-6f);
}

// Every colour a teacher might put behind text, the shipped ones among them: its calm form
// keeps its hue family and side (light stays light, dark stays dark), and black or white text
// on it reads at 7:1 or better.
TEST(AppearanceColours, EveryCalmBackgroundTakesTextAtSevenToOne) {
  const char* colours[] = {"#F4F1E8", "#FFFFFF", "#000000", "#2F6DB5", "#4FA3E0", "#5F6F7D", "#2E7D32",
                           "#C62828", "#FFD54F", "#FF9800", "#777777", "#767676", "#808080", "#00FF00",
                           "#0000FF", "#FF00FF", "#00FFFF", "#8E24AA", "#1F242E", "#E0E0E0", "#6D4C41"};
  for (const char* text : colours) {
    SCOPED_TRACE(text);
    Color original = Hex(text);
    Color calm = Appearance::CalmBackground(original);
    Color ink = Appearance::TextColourOn(calm);
    EXPECT_GE(Appearance::Contrast(ink, calm), Appearance::kHighContrast);
    bool wasLight = Appearance::Luminance(original) >= 0.179f;
    EXPECT_EQ(Appearance::Luminance(calm) >= 0.179f, wasLight);
    // The strongest channel stays the strongest: a blue button is still blue, only calmer.
    if (original.b > original.r + 0.2f && original.b > original.g + 0.2f) {
      EXPECT_GT(calm.b, calm.r);
      EXPECT_GT(calm.b, calm.g);
    }
  }
  Color faded = Hex("#2F6DB5");
  faded.a = 0.5f;
  EXPECT_EQ(Appearance::CalmBackground(faded).a, 0.5f);
}

TEST(AppearanceChoices, StoredChoicesReadAsSettingsAndUnknownOnesAsTheDefaults) {
  askisi::PreferenceStore store;
  EXPECT_EQ(Appearance::Read(store), AppearanceSettings{});
  store.SetString(Appearance::kTextSizeKey, "large");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  store.SetString(Appearance::kFontKey, "OpenDyslexic");
  EXPECT_EQ(Appearance::Read(store), (AppearanceSettings{1.25f, true, "OpenDyslexic"}));
  store.SetString(Appearance::kTextSizeKey, "larger");
  store.SetString(Appearance::kFontKey, Appearance::kDefaultFont);
  EXPECT_EQ(Appearance::Read(store), (AppearanceSettings{1.5f, true, ""}));
  store.SetString(Appearance::kTextSizeKey, "huge");
  store.SetString(Appearance::kPaletteKey, "neon");
  EXPECT_EQ(Appearance::Read(store), AppearanceSettings{});
}

class AppearanceTest : public UiTest {
 protected:
  AppearanceTest() { askisi::PreferenceStore::SetCurrent(&store); }
  ~AppearanceTest() override { askisi::PreferenceStore::SetCurrent(nullptr); }

  TextLabel* Label(askisi::SceneObject* parent, float fontSize, bool bestFit = false,
                   float minFontSize = 12) {
    auto* o = Element("Text", {0, 0}, {200, 60}, parent);
    o->GetUiRect()->anchorMin = {0, 0};
    o->GetUiRect()->anchorMax = {1, 1};
    o->GetUiRect()->sizeDelta = {0, 0};
    auto* l = o->AddComponent<TextLabel>();
    l->text = "Λέξη";
    l->fontSize = fontSize;
    l->bestFit = bestFit;
    l->minFontSize = minFontSize;
    l->color = Hex("#FFFFFF");
    return l;
  }
  askisi::PreferenceStore store;
};

TEST_F(AppearanceTest, LargerTextShrinksToFitItsBoxAndTheDefaultsGiveTheAuthoredValuesBack) {
  TextLabel* plain = Label(canvasObject, 40);
  TextLabel* fitting = Label(canvasObject, 28, true, 14);
  Frame();
  EXPECT_EQ(plain->fontSize, 40);
  EXPECT_FALSE(plain->bestFit);

  store.SetString(Appearance::kTextSizeKey, "large");
  Frame();
  EXPECT_EQ(plain->fontSize, 50);
  // Never smaller than before, but no longer out of its box either.
  EXPECT_TRUE(plain->bestFit);
  EXPECT_EQ(plain->minFontSize, 40);
  EXPECT_EQ(fitting->fontSize, 35);
  EXPECT_EQ(fitting->minFontSize, 14);

  store.SetString(Appearance::kTextSizeKey, "larger");
  Frame();
  EXPECT_EQ(plain->fontSize, 60);
  EXPECT_EQ(fitting->fontSize, 42);

  store.SetString(Appearance::kTextSizeKey, "normal");
  Frame();
  EXPECT_EQ(plain->fontSize, 40);
  EXPECT_FALSE(plain->bestFit);
  EXPECT_EQ(plain->minFontSize, 12);
  EXPECT_EQ(fitting->fontSize, 28);
  EXPECT_TRUE(fitting->bestFit);
}

// Between passes a value code writes shows as written; the next pass (here: an object added) takes
// it as the authored one, and the defaults give it back.
TEST_F(AppearanceTest, AValueCodeWritesWhileTheSettingIsOnIsTakenAsTheNewAuthoredOneAtTheNextPass) {
  store.SetString(Appearance::kTextSizeKey, "large");
  TextLabel* l = Label(canvasObject, 40);
  Frame();
  EXPECT_EQ(l->fontSize, 50);
  l->fontSize = 20;
  Frame();
  EXPECT_EQ(l->fontSize, 20) << "a settled frame touches no label";
  // A clone made from an adjusted label is not adjusted twice.
  askisi::SceneObject* copy = engine.Instantiate(l->Owner(), canvasObject);
  Frame();
  EXPECT_EQ(l->fontSize, 25);
  EXPECT_EQ(copy->GetComponent<TextLabel>()->fontSize, 25);
  store.SetString(Appearance::kTextSizeKey, "normal");
  Frame();
  EXPECT_EQ(l->fontSize, 20);
  EXPECT_EQ(copy->GetComponent<TextLabel>()->fontSize, 20);
}

// A pass runs when a choice changes or a tree changes shape, and never in a settled frame; what
// comes in after a change (a label made, a panel shown) gets the look at the next frame, and the
// defaults give everything its authored look back.
TEST_F(AppearanceTest, PassesRunOnlyWhenAChoiceOrATreeChangesAndLateLabelsGetTheLook) {
  askisi::AppearanceSystem system;  // a second one, to count its passes
  auto step = [&] {
    Frame();
    system.LayoutPhase(engine);
  };
  auto* panel = Element("Panel", {640, 360}, {600, 300});
  panel->AddComponent<Image>()->color = Hex("#FFD54F");
  TextLabel* early = Label(panel, 30);
  early->color = Hex("#5A4A00");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  store.SetString(Appearance::kTextSizeKey, "larger");
  step();
  EXPECT_EQ(system.PassesRun(), 1);
  for (int i = 0; i < 5; ++i)
    step();
  EXPECT_EQ(system.PassesRun(), 1) << "nothing changed: no pass";

  TextLabel* late = Label(panel, 20);
  late->color = Hex("#7A6A10");
  step();
  EXPECT_EQ(system.PassesRun(), 2);
  EXPECT_EQ(late->fontSize, 30);
  EXPECT_EQ(late->color, Hex("#000000"));
  // Made hidden and shown later: shown is a change of shape too.
  auto* hidden = Element("Later", {300, 150}, {200, 60}, panel);
  hidden->SetActive(false);
  TextLabel* shownLater = hidden->AddComponent<TextLabel>();
  shownLater->text = "Μετά";
  shownLater->fontSize = 24;
  shownLater->color = Hex("#806000");
  step();
  hidden->SetActive(true);
  step();
  EXPECT_EQ(shownLater->fontSize, 36);
  EXPECT_EQ(shownLater->color, Hex("#000000"));
  int passes = system.PassesRun();
  step();
  EXPECT_EQ(system.PassesRun(), passes);
  // A screen turned upright moves what labels sit on.
  engine.screenSize = {720, 1280};
  step();
  EXPECT_EQ(system.PassesRun(), passes + 1);
  engine.screenSize = {1280, 720};
  step();

  store.SetString(Appearance::kPaletteKey, "normal");
  store.SetString(Appearance::kTextSizeKey, "normal");
  step();
  EXPECT_EQ(panel->GetComponent<Image>()->color, Hex("#FFD54F"));
  for (auto [label, size, colour] : {std::tuple{early, 30.0f, "#5A4A00"}, std::tuple{late, 20.0f, "#7A6A10"},
                                     std::tuple{shownLater, 24.0f, "#806000"}}) {
    SCOPED_TRACE(label->Owner().Path());
    EXPECT_EQ(label->fontSize, size);
    EXPECT_EQ(label->color, Hex(colour));
    EXPECT_FALSE(label->bestFit);
  }
  // At the defaults nothing needs doing, whatever changes.
  passes = system.PassesRun();
  Label(panel, 20);
  step();
  EXPECT_EQ(system.PassesRun(), passes);
}

// A colour given for a while and then taken back (a card's flash) through the authored colour: a pass
// in between, forced by a tree change, neither takes the flash for the card's own colour nor hides
// a colour that other code writes meanwhile (a match).
TEST_F(AppearanceTest, AColourSetAsAuthoredOutlivesAPassAndGivesTheCardItsOwnColourBack) {
  auto* card = Element("Card", {640, 360}, {200, 100});
  Image* face = card->AddComponent<Image>();
  face->color = Hex("#2F6DB5");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  const Color shownOwn = face->color;
  ASSERT_NE(shownOwn, Hex("#2F6DB5")) << "high contrast shows the card otherwise";
  const Color own = Appearance::AuthoredColor(*face);
  EXPECT_EQ(own, Hex("#2F6DB5"));

  Appearance::SetAuthoredColor(*face, Hex("#E65200"));
  const Color shownFlash = face->color;
  EXPECT_NE(shownFlash, shownOwn);
  Element("Added", {100, 100}, {10, 10});
  Frame();
  EXPECT_EQ(face->color, shownFlash);
  EXPECT_EQ(Appearance::AuthoredColor(*face), Hex("#E65200"));

  Appearance::SetAuthoredColor(*face, own);
  Element("AddedAgain", {100, 100}, {10, 10});
  Frame();
  EXPECT_EQ(face->color, shownOwn);

  face->color = Hex("#2E7D32");  // written by other code
  EXPECT_EQ(Appearance::AuthoredColor(*face), Hex("#2E7D32"));
  store.SetString(Appearance::kPaletteKey, "normal");
  Frame();
  EXPECT_EQ(face->color, Hex("#2E7D32"));
}

// A small screen: a cream background, a blue button with white text, a yellow badge with dark
// text, a pale caption straight on the background, and a label on an earlier sibling that covers it.
TEST_F(AppearanceTest, HighContrastGivesEveryLabelSevenToOneOnWhatItSitsOn) {
  auto* background = Element("Background", {640, 360}, {1280, 720});
  background->AddComponent<Image>()->color = Hex("#F4F1E8");
  auto* button = Element("Button", {300, 300}, {300, 100});
  button->AddComponent<Image>()->color = Hex("#4FA3E0");
  TextLabel* onButton = Label(button, 30);
  auto* badge = Element("Badge", {800, 300}, {200, 100});
  badge->AddComponent<Image>()->color = Hex("#FFD54F");
  TextLabel* onBadge = Label(badge, 30);
  onBadge->color = Hex("#5A4A00");
  TextLabel* caption = Label(nullptr, 30);
  caption->Owner().GetUiRect()->anchorMax = {0, 0};
  caption->Owner().GetUiRect()->anchoredPosition = {640, 600};
  caption->Owner().GetUiRect()->sizeDelta = {400, 60};
  caption->color = Hex("#9A9A9A");
  auto* card = Element("Card", {640, 100}, {300, 100});
  card->AddComponent<Image>()->color = Hex("#2E7D32");
  TextLabel* overCard = Label(nullptr, 30);
  overCard->Owner().GetUiRect()->anchorMax = {0, 0};
  overCard->Owner().GetUiRect()->anchoredPosition = {640, 100};
  overCard->Owner().GetUiRect()->sizeDelta = {200, 60};
  overCard->color = Hex("#A5D6A7");

  Frame();
  for (TextLabel* l : {onButton, onBadge, caption, overCard})
    EXPECT_LT(Appearance::Contrast(l->color, Appearance::BackgroundOf(*l, {})), 7.0f) << l->Owner().Path();

  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  struct Expect {
    TextLabel* label;
    Image* below;
  };
  for (Expect e :
       {Expect{onButton, button->GetComponent<Image>()}, Expect{onBadge, badge->GetComponent<Image>()},
        Expect{caption, background->GetComponent<Image>()}, Expect{overCard, card->GetComponent<Image>()}}) {
    SCOPED_TRACE(e.label->Owner().Path());
    EXPECT_EQ(Appearance::BackgroundOf(*e.label, {}), e.below->color);
    EXPECT_GE(Appearance::Contrast(e.label->color, e.below->color), Appearance::kHighContrast);
  }
  EXPECT_EQ(onBadge->color, Hex("#000000"));
  EXPECT_EQ(onButton->color, Hex("#000000")) << "a light blue stays light and takes black text";

  store.SetString(Appearance::kPaletteKey, "normal");
  Frame();
  EXPECT_EQ(button->GetComponent<Image>()->color, Hex("#4FA3E0"));
  EXPECT_EQ(onBadge->color, Hex("#5A4A00"));
  EXPECT_EQ(caption->color, Hex("#9A9A9A"));
}

// A button darkens its face when highlighted, pressed or disabled: a light face would lose its black
// text's contrast there, so in high contrast every button face takes the dark side.
TEST_F(AppearanceTest, AButtonFaceGoesDarkSoEveryLookOfItKeepsSevenToOne) {
  askisi::Button* b = AddButton("Button", {640, 360}, {300, 100});
  Image* face = b->Owner().GetComponent<Image>();
  face->color = Hex("#FFD54F");
  TextLabel* l = Label(&b->Owner(), 30);
  l->color = Hex("#222222");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  EXPECT_LT(Appearance::Luminance(face->color), 0.179f);
  EXPECT_EQ(l->color, Hex("#FFFFFF"));
  for (Color tint : {b->normalColor, b->highlightedColor, b->pressedColor, b->selectedColor}) {
    Color drawn{face->color.r * tint.r, face->color.g * tint.g, face->color.b * tint.b, 1};
    EXPECT_GE(Appearance::Contrast(l->color, drawn), Appearance::kHighContrast);
  }
  // The same yellow as a plain panel stays light, with black text.
  auto* panel = Element("Panel", {640, 100}, {300, 100});
  panel->AddComponent<Image>()->color = Hex("#FFD54F");
  TextLabel* onPanel = Label(panel, 30);
  Frame();
  EXPECT_GE(Appearance::Luminance(panel->GetComponent<Image>()->color), 0.179f);
  EXPECT_EQ(onPanel->color, Hex("#000000"));
}

// A card that shows only a picture (a fruit, a colour's paint) keeps a light face in high
// contrast, calmer and no lighter than its rim needs to stand out from a light screen, as does a
// light word piece that does not tint; the same card showing its word, or a white interface icon,
// goes dark like any button face, and a dark colour (a matched card's green) stays dark.
TEST_F(AppearanceTest, APictureCardStaysLightAndATextOrIconCardGoesDark) {
  auto picture = [](const char* path) {
    auto p = std::make_shared<askisi::Picture>();
    p->path = path;
    return askisi::PictureRef(p);
  };
  struct Case {
    const char* what;
    const char* face;
    const char* shown;  // a picture's path, or "" for the card's word
    bool light;
    bool tints = true;
  } const cases[] = {
      {"light paint card", "#D6E4F0", "common/pictures/colours/μπλε.png", true},
      {"orange picture card", "#E07B39", "common/pictures/fruit/μήλο.png", true},
      {"matched picture card", "#1E7B34", "common/pictures/fruit/μήλο.png", false},
      {"word card", "#D6E4F0", "", false},
      {"sound card", "#E07B39", "common/pictures/ui/sound_on.png", false},
      {"word piece", "#FFF3C4", "", true, false},
  };
  store.SetString(Appearance::kPaletteKey, "highContrast");
  float x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    askisi::Button* b = AddButton("Card", {x, 360}, {200, 100});
    x += 220;
    if (!c.tints) b->transition = askisi::SelectableTransition::None;
    Image* face = b->Owner().GetComponent<Image>();
    face->color = Hex(c.face);
    TextLabel* word = Label(&b->Owner(), 30);
    word->color = Hex("#222222");
    auto* shown = Element("Image", {0, 0}, {80, 80}, &b->Owner());
    Image* image = shown->AddComponent<Image>();
    if (*c.shown) {
      word->enabled = false;
      image->picture = picture(c.shown);
    } else {
      image->enabled = false;
    }
    Frame();
    float lum = Appearance::Luminance(face->color);
    if (c.light) {
      EXPECT_GE(lum, 0.40f) << Appearance::Luminance(Hex(c.face));
      EXPECT_LE(lum, 0.44f + 1e-3f);
      // The rim, a 196/255 shade of the face, at 3:1 on the calm cream of a screen.
      Color screen = Appearance::CalmBackground(Hex("#F4F1E8"));
      Color rim{face->color.r * 196 / 255, face->color.g * 196 / 255, face->color.b * 200 / 255, 1};
      EXPECT_GE(Appearance::Contrast(rim, screen), 3.0f);
      if (word->enabled) {
        EXPECT_EQ(word->color, Hex("#000000"));
      }
    } else {
      EXPECT_LE(lum, 0.08f + 1e-3f);
    }
  }
}

TEST_F(AppearanceTest, AHiddenOrSeeThroughImageIsNotWhatALabelSitsOn) {
  auto* panel = Element("Panel", {640, 360}, {600, 400});
  panel->AddComponent<Image>()->color = Hex("#1F242E");
  // Children are placed from their parent's bottom-left corner: both at the panel's middle.
  auto* glass = Element("Glass", {300, 200}, {300, 100}, panel);
  glass->AddComponent<Image>()->color = Color{1, 1, 1, 0.1f};
  auto* hidden = Element("Hidden", {300, 200}, {300, 100}, panel);
  hidden->AddComponent<Image>()->color = Hex("#FFFFFF");
  hidden->SetActive(false);
  TextLabel* l = Label(glass, 30);
  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  EXPECT_EQ(Appearance::BackgroundOf(*l, {}), panel->GetComponent<Image>()->color);
  EXPECT_EQ(l->color, Hex("#FFFFFF"));
  // Nothing below at all: the backdrop the renderer clears to.
  TextLabel* loose = Label(nullptr, 30);
  loose->Owner().GetUiRect()->anchorMax = {0, 0};
  loose->Owner().GetUiRect()->anchoredPosition = {100, 650};
  loose->Owner().GetUiRect()->sizeDelta = {100, 40};
  Frame();
  EXPECT_EQ(Appearance::BackgroundOf(*loose, Hex("#102030")), Hex("#102030"));
}

TEST_F(AppearanceTest, TheChosenFontFamilyGoesOnEveryLabelAndTheDefaultFamilyLeavesEachLabelsOwn) {
  TextLabel* a = Label(canvasObject, 30);
  TextLabel* b = Label(canvasObject, 30);
  b->font = "DejaVuSerif";
  store.SetString(Appearance::kFontKey, "OpenDyslexic");
  Frame();
  EXPECT_EQ(a->font, "OpenDyslexic");
  EXPECT_EQ(b->font, "OpenDyslexic");
  store.SetString(Appearance::kFontKey, Appearance::kDefaultFont);
  Frame();
  EXPECT_EQ(a->font, "");
  EXPECT_EQ(b->font, "DejaVuSerif");
}

// The pass is skipped while every choice stays at its default; what code writes meanwhile, and
// labels and images made meanwhile, are still adjusted from the values they hold when a choice
// changes, and a label made after a change is adjusted at the next frame.
TEST_F(AppearanceTest, AtTheDefaultsNoPassRunsAndWhatChangesMeanwhileIsAdjustedOnceAChoiceIs) {
  askisi::AppearanceSystem system;  // a second one, to count its passes
  TextLabel* early = Label(canvasObject, 40);
  auto* face = Element("Face", {100, 100}, {200, 80})->AddComponent<Image>();
  face->color = Hex("#3366CC");
  for (int i = 0; i < 3; ++i) {
    Frame();
    system.LayoutPhase(engine);
  }
  EXPECT_EQ(system.PassesRun(), 0);
  // Code writes new values while nothing is applied: they are the authored ones from now on.
  early->fontSize = 24;
  face->color = Hex("#CC3333");
  TextLabel* late = Label(canvasObject, 30);
  Frame();

  store.SetString(Appearance::kTextSizeKey, "large");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  system.LayoutPhase(engine);
  EXPECT_EQ(system.PassesRun(), 1);
  EXPECT_EQ(early->fontSize, 30);
  EXPECT_EQ(late->fontSize, 37.5f);
  EXPECT_EQ(face->color, Appearance::CalmBackground(Hex("#CC3333")));
  // Made after the change: adjusted at the next frame.
  TextLabel* after = Label(canvasObject, 20);
  Frame();
  EXPECT_EQ(after->fontSize, 25);
  system.LayoutPhase(engine);
  EXPECT_EQ(system.PassesRun(), 2);

  // Back to the defaults: one pass gives the authored values back, then none runs.
  store.SetString(Appearance::kTextSizeKey, "normal");
  store.SetString(Appearance::kPaletteKey, "normal");
  Frame();
  system.LayoutPhase(engine);
  system.LayoutPhase(engine);
  EXPECT_EQ(system.PassesRun(), 3);
  EXPECT_EQ(early->fontSize, 24);
  EXPECT_EQ(after->fontSize, 20);
  EXPECT_EQ(face->color, Hex("#CC3333"));
  // Written at the defaults after a pass: taken as authored when a choice changes again.
  after->fontSize = 16;
  Frame();
  store.SetString(Appearance::kTextSizeKey, "larger");
  Frame();
  EXPECT_EQ(after->fontSize, 24);
}

// The rule for a rich text's own tags: a size grows with the text, and in high contrast a colour
// stays where it reads at 7:1 on what the label sits on and takes the label's text colour where not.
TEST(AppearanceRichText, SizeTagsScaleAndColourTagsGiveWayWhereTheyReadPoorly) {
  TextLabel::TagLook larger{1.25f, false, {}, {}};
  TextLabel::TagLook onDark{1, true, Appearance::CalmBackground(Hex("#2F6DB5"), true), Hex("#FFFFFF")};
  TextLabel::TagLook onLight{1.5f, true, Appearance::CalmBackground(Hex("#F4F1E8")), Hex("#000000")};
  struct Case {
    const char* name;
    const TextLabel::TagLook& look;
    const char* text;
    const char* drawn;
  };
  const Case cases[] = {
      {"sizes scale", larger, "<size=20>Α</size>β<size='18'>γ</size>",
       "<size=25>Α</size>β<size=22.5>γ</size>"},
      {"colours untouched without high contrast", larger, "<color=#C62828>κόκκινο</color>",
       "<color=#C62828>κόκκινο</color>"},
      {"what is not a tag stays text", larger, "&lt;size=20> <size=abc>x <size=20",
       "&lt;size=20> <size=abc>x <size=20"},
      {"other tags and entities kept", onDark, "<b>Καλή</b> <i>&amp;</i> μέρα",
       "<b>Καλή</b> <i>&amp;</i> μέρα"},
      {"yellow reads on a dark face", onDark, "<color=#FFFF00>ήλιος</color>", "<color=#FFFF00>ήλιος</color>"},
      {"blue does not: white", onDark, "<color=#2F6DB5>θάλασσα</color>", "<color=#FFFFFF>θάλασσα</color>"},
      {"red on cream: black", onLight, "<color=#C62828>Λάθος</color>!", "<color=#000000>Λάθος</color>!"},
      {"near black on cream stays", onLight, "<color=#1B1B1B>x</color>", "<color=#1B1B1B>x</color>"},
      {"both at once, nested", onLight, "<size=20><color=#FFD54F>α</color></size>",
       "<size=30><color=#000000>α</color></size>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(askisi::RichText::Retag(c.text, c.look), c.drawn);
  }
  // Every colour a tag keeps or takes reads at 7:1 where it is drawn.
  for (const char* tag : {"#FFD54F", "#2F6DB5", "#C62828", "#1B1B1B", "#FFFFFF", "#00FF00", "#777777"})
    for (const TextLabel::TagLook* look : {&onDark, &onLight}) {
      Color drawn = Appearance::TagColour(Hex(tag), look->background, look->ink);
      EXPECT_GE(Appearance::Contrast(drawn, look->background), Appearance::kHighContrast) << tag;
    }
}

TEST_F(AppearanceTest, ARichLabelIsDrawnWithItsTagsAdjustedAndItsTextStaysAsWritten) {
  auto* button = Element("Button", {640, 360}, {400, 100});
  button->AddComponent<Image>()->color = Hex("#FFD54F");
  TextLabel* l = Label(button, 30);
  l->richText = true;
  l->color = Hex("#222222");
  const std::string written = "<size=20>Βρες</size> το <color=#FFEE58>κίτρινο</color>";
  l->text = written;
  Frame();
  EXPECT_EQ(&l->DrawnText(), &l->text) << "at the defaults the text is drawn as written";

  store.SetString(Appearance::kTextSizeKey, "large");
  store.SetString(Appearance::kPaletteKey, "highContrast");
  Frame();
  EXPECT_EQ(l->text, written);
  EXPECT_EQ(l->DrawnText(), "<size=25>Βρες</size> το <color=#000000>κίτρινο</color>");
  // A text code writes later is drawn by the same rule.
  l->text = "<size=16>νέο</size>";
  EXPECT_EQ(l->DrawnText(), "<size=20>νέο</size>");

  store.SetString(Appearance::kTextSizeKey, "normal");
  store.SetString(Appearance::kPaletteKey, "normal");
  Frame();
  EXPECT_EQ(l->DrawnText(), "<size=16>νέο</size>");
}

// An animation's tint on the high-contrast palette: every face the palette makes (dark button
// faces with white text, light panels with black) under every kind of flash, from a light touch to
// the tint itself, still reads at 7:1, and the flash's hue still shows.
TEST(AppearanceTints, ATintKeepsEveryCalmColourOnItsSideOfTheText) {
  const char* faces[] = {"#2F6DB5", "#2E7D32", "#B35900", "#5F6F7D",
                         "#37474F", "#FFD54F", "#F4F1E8", "#FFFFFF"};
  const char* tints[] = {"#FFED8C", "#1A8033", "#EB2E29", "#FFFFFF", "#FFBF4D", "#000000"};
  for (const char* face : faces)
    for (bool buttonFace : {true, false})
      for (const char* tint : tints)
        for (float amount : {0.18f, 0.45f, 0.7f, 1.0f}) {
          SCOPED_TRACE(std::string(face) + (buttonFace ? " button " : " panel ") + tint + " " +
                       std::to_string(amount));
          Color calm = Appearance::CalmBackground(Hex(face), buttonFace);
          Color ink = Appearance::TextColourOn(calm);
          Color tinted = Appearance::TintKeepingSide(calm, Hex(tint), amount);
          EXPECT_GE(Appearance::Contrast(ink, tinted), Appearance::kHighContrast);
          EXPECT_EQ(tinted.a, calm.a);
        }
  // The hue shows: red on a dark blue face turns it redder, green on a cream panel greener.
  Color blue = Appearance::CalmBackground(Hex("#2F6DB5"), true);
  Color flashed = Appearance::TintKeepingSide(blue, Hex("#EB2E29"), 0.7f);
  EXPECT_GT(flashed.r - flashed.b, blue.r - blue.b);
  Color cream = Appearance::CalmBackground(Hex("#F4F1E8"));
  Color green = Appearance::TintKeepingSide(cream, Hex("#1A8033"), 0.7f);
  EXPECT_GT(green.g - green.r, cream.g - cream.r);
}

#if defined(ASKISI_PLAYER_TESTS)
// The renderer's own animation looks, drawn on a dark button face with white text: plain, a short
// highlight takes the face under 4.5:1; in high contrast every state at every moment keeps 7:1.
TEST(AppearanceTints, EveryAnimationStateKeepsSevenToOneInHighContrast) {
  Color face = Appearance::CalmBackground(Hex("#2F6DB5"), true);
  Color white = Hex("#FFFFFF");
  auto worst = [&] {
    float least = 21;
    for (const char* state : {"PairSelect", "PairCorrect", "PairWrong", "Bounce"})
      for (float t : {0.0f, 0.05f, 0.2f, 0.5f, 1.0f}) {
        askisi::AnimationLook look = askisi::AnimationLook::ForState(state, t);
        least = std::min(least, Appearance::Contrast(
                                    white, askisi::AnimationLook::Tinted(face, look.tint, look.tintAmount)));
      }
    askisi::LegacyAnimation clip;
    clip.playing = true;
    for (float t : {0.1f, 0.5f, 0.9f}) {
      clip.time = t;
      askisi::AnimationLook look = askisi::AnimationLook::Of(clip);
      least = std::min(least, Appearance::Contrast(
                                  white, askisi::AnimationLook::Tinted(face, look.tint, look.tintAmount)));
    }
    return least;
  };
  EXPECT_LT(worst(), 4.5f);
  Appearance::SetInEffect({1, true, ""});
  EXPECT_GE(worst(), Appearance::kHighContrast);
  Appearance::SetInEffect({});
}
#endif

}  // namespace
}  // namespace ui_test
