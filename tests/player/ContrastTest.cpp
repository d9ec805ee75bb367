// Readable text on every shipped screen: each label with text is measured against what is drawn
// behind it (the fills of the screen's images, laid out at 1280 x 720, composited in drawing
// order, a button in each of its colour states), and must reach 4.5:1, the WCAG AA contrast for
// normal text. Pieces of a drag-and-drop screen must also fit inside the panels they go on.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"
#include "game/matching/ZRBButton.h"
#include "game/records/UIManager.h"
#include "tests/storage/TempDir.h"

namespace askisi::testing {
namespace {

namespace fs = std::filesystem;

const std::string kContent = std::string(ASKISI_SOURCE_DIR) + "/content";

double Channel(float c) {
  double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}

double Contrast(Color a, Color b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn with its alpha over an opaque `below`.
Color Over(Color top, Color below) {
  float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::string Hex(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

Box BoxOf(const SceneObject& o) {
  auto corners = o.GetUiRect()->WorldCorners();
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (auto& k : corners) {
    b.x0 = std::min(b.x0, k.x), b.x1 = std::max(b.x1, k.x);
    b.y0 = std::min(b.y0, k.y), b.y1 = std::max(b.y1, k.y);
  }
  return b;
}

// A plain fill: no picture, or one of the interface pictures whose middle is a flat white area
// that the image's colour tints. Other pictures (fruit, icons) are not a background for text.
bool IsFill(const Image& image) {
  if (!image.picture) return true;
  const std::string& p = image.picture->path;
  for (const char* fill : {"ui/button.png", "ui/panel.png", "ui/slot.png", "ui/bar.png", "ui/blocker.png"})
    if (p.size() >= std::string(fill).size() &&
        p.compare(p.size() - std::string(fill).size(), std::string::npos, fill) == 0)
      return true;
  return false;
}

bool IsAncestorOf(const SceneObject* a, const SceneObject* o) {
  for (const SceneObject* p = o; p; p = p->Parent())
    if (p == a) return true;
  return false;
}

// Shown whenever `label` is: every object on its path is active, or is an ancestor of the label
// (a hidden feedback panel is judged as it looks when shown).
bool ShownWith(const SceneObject* o, const SceneObject* label) {
  for (const SceneObject* p = o; p; p = p->Parent())
    if (!p->ActiveSelf() && !IsAncestorOf(p, label)) return false;
  return true;
}

// Every UI object in drawing order: canvases by their sort order, each depth first.
std::vector<SceneObject*> DrawingOrder(Engine& engine) {
  std::vector<std::pair<int, SceneObject*>> canvases;
  engine.ForEachObject([&](SceneObject* o) {
    if (Canvas* c = o->GetComponent<Canvas>()) {
      canvases.push_back({c->sortOrder, o});
      return false;
    }
    return true;
  });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SceneObject*> order;
  std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
    order.push_back(o);
    for (SceneObject* ch : o->Children())
      visit(ch);
  };
  for (auto& [sort, o] : canvases)
    visit(o);
  return order;
}

// Whether a button's look may turn to its disabled colours while its text is on it.
bool MayBeDisabled(const SceneObject& o, const Selectable& s, Engine& engine) {
  if (!s.interactable || o.GetComponent<ZRBButton>()) return true;
  bool counted = false;
  engine.ForEachObject([&](SceneObject* other) {
    if (auto* m = other->GetComponent<UIManager>();
        m && m->btn_counterComponent && &m->btn_counterComponent->Owner() == &o)
      counted = true;
    return !counted;
  });
  return counted;
}

// The colours behind a label's centre, one per look of the topmost button under it; empty when
// nothing opaque is drawn there.
std::vector<std::pair<std::string, Color>> Backgrounds(const SceneObject& label,
                                                       const std::vector<SceneObject*>& order,
                                                       Engine& engine) {
  Box box = BoxOf(label);
  float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  std::vector<std::pair<const SceneObject*, Color>> layers;
  for (SceneObject* o : order) {
    if (o == &label) break;
    Image* image = o->GetComponent<Image>();
    if (!image || !image->enabled || !IsFill(*image) || !o->GetUiRect()) continue;
    if (!ShownWith(o, &label) || !BoxOf(*o).Contains(cx, cy)) continue;
    layers.push_back({o, Times(image->color, image->materialColor)});
  }
  size_t bottom = layers.size();
  while (bottom > 0 && layers[bottom - 1].second.a < 0.999f)
    --bottom;
  if (bottom == 0) return {};
  --bottom;
  // The topmost tinting button among the layers decides the looks.
  const Selectable* button = nullptr;
  size_t buttonLayer = 0;
  for (size_t i = bottom; i < layers.size(); ++i)
    if (auto* s = layers[i].first->GetComponent<Selectable>();
        s && s->transition == SelectableTransition::ColorTint &&
        s->TintedGraphic() == layers[i].first->GetComponent<Image>()) {
      button = s;
      buttonLayer = i;
    }
  std::vector<std::pair<std::string, Color>> looks{{"", {}}};
  if (button) {
    looks = {{"normal", button->normalColor},
             {"highlighted", button->highlightedColor},
             {"pressed", button->pressedColor},
             {"selected", button->selectedColor}};
    if (MayBeDisabled(*layers[buttonLayer].first, *button, engine))
      looks.push_back({"disabled", button->disabledColor});
  }
  std::vector<std::pair<std::string, Color>> out;
  for (auto& [name, tint] : looks) {
    Color c = layers[bottom].second;
    if (button && buttonLayer == bottom) c = Times(c, tint);
    c.a = 1;
    // A button whose disabled look is see-through shows what is behind the button.
    if (button && buttonLayer == bottom && tint.a < 0.999f) {
      Color behind{1, 1, 1, 1};
      for (size_t i = bottom; i-- > 0;)
        if (layers[i].second.a >= 0.999f) {
          behind = layers[i].second;
          for (size_t j = i + 1; j < bottom; ++j)
            behind = Over(layers[j].second, behind);
          break;
        }
      c = Over(Times(layers[bottom].second, tint), behind);
    }
    for (size_t i = bottom + 1; i < layers.size(); ++i)
      c = Over(i == buttonLayer ? Times(layers[i].second, tint) : layers[i].second, c);
    out.push_back({name, c});
  }
  return out;
}

std::vector<std::string> ShippedScenes() {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
    std::string file = entry.path().filename().string();
    const std::string suffix = ".scene.json";
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The scene as it looks once started: the matching game has built its first level.
class Started {
 public:
  Started(const std::string& scene, const fs::path& data) {
    previous_ = DataDirectory();
    SessionOptions o;
    o.content = kContent;
    o.start = scene;
    o.data = data.string();
    o.seed = 1;
    ok_ = session_.Open(o, error_) && session_.LoadStart(error_);
    if (ok_) {
      for (int i = 0; i < 3; ++i)
        session_.GetEngine().Step(1.0f / 60);
      session_.GetEngine().RunLayout();
    }
  }
  ~Started() { SetDataDirectory(previous_); }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  Engine& engine() { return session_.GetEngine(); }

 private:
  fs::path previous_;
  RunnerSession session_;
  bool ok_ = false;
  std::string error_;
};

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, EveryTextIsReadableOnWhatIsBehindIt) {
  TempDir dir;
  Started s(GetParam(), dir.path() / "data");
  ASSERT_TRUE(s.ok()) << s.error();
  Engine& engine = s.engine();
  std::vector<SceneObject*> order = DrawingOrder(engine);
  int checked = 0;
  for (SceneObject* o : order) {
    TextLabel* label = o->GetComponent<TextLabel>();
    if (!label || !label->enabled || label->text.empty() || !o->GetUiRect()) continue;
    ++checked;
    auto backgrounds = Backgrounds(*o, order, engine);
    EXPECT_FALSE(backgrounds.empty()) << o->Path() << " «" << label->text << "»: nothing opaque behind it";
    for (auto& [look, background] : backgrounds) {
      Color ink = Over(label->color, background);
      double ratio = Contrast(ink, background);
      EXPECT_GE(ratio, 4.5) << o->Path() << " «" << label->text << "»: " << Hex(ink) << " on "
                            << Hex(background) << (look.empty() ? "" : " (" + look + ")") << " is " << ratio
                            << ":1";
    }
  }
  EXPECT_GT(checked, 0) << "no text on the screen";
}

// With the high-contrast palette chosen, the same measure reaches 7:1, the WCAG AAA contrast, in
// every look of every button: the palette works from each scene's own colours, whatever they are.
TEST_P(ShippedScene, EveryTextReachesSevenToOneInHighContrast) {
  TempDir dir;
  Started s(GetParam(), dir.path() / "data");
  ASSERT_TRUE(s.ok()) << s.error();
  Engine& engine = s.engine();
  PreferenceStore::Current().SetString(Appearance::kPaletteKey, "highContrast");
  engine.Step(1.0f / 60);
  engine.RunLayout();
  std::vector<SceneObject*> order = DrawingOrder(engine);
  int measured = 0;
  for (SceneObject* o : order) {
    TextLabel* label = o->GetComponent<TextLabel>();
    if (!label || !label->enabled || label->text.empty() || !o->GetUiRect()) continue;
    auto backgrounds = Backgrounds(*o, order, engine);
    EXPECT_FALSE(backgrounds.empty()) << o->Path() << " «" << label->text << "»: nothing opaque behind it";
    for (auto& [look, background] : backgrounds) {
      ++measured;
      Color ink = Over(label->color, background);
      double ratio = Contrast(ink, background);
      EXPECT_GE(ratio, 7.0) << o->Path() << " «" << label->text << "»: " << Hex(ink) << " on "
                            << Hex(background) << (look.empty() ? "" : " (" + look + ")") << " is " << ratio
                            << ":1";
    }
  }
  EXPECT_GT(measured, 0) << "no text measured on the screen";
}

// Every button drawn on the card picture (cards, menu tiles, the screens' buttons) shows its
// edge in high contrast: the picture's rim, a darker shade of the face, reaches 3:1 on what is
// drawn behind the button, as the web guidelines ask of a control's boundary.
TEST_P(ShippedScene, EveryCardEdgeStandsOutInHighContrast) {
  TempDir dir;
  Started s(GetParam(), dir.path() / "data");
  ASSERT_TRUE(s.ok()) << s.error();
  Engine& engine = s.engine();
  PreferenceStore::Current().SetString(Appearance::kPaletteKey, "highContrast");
  engine.Step(1.0f / 60);
  engine.RunLayout();
  // The rim of ui/button.png, in its white face's units.
  const Color rim{196 / 255.f, 196 / 255.f, 200 / 255.f, 1};
  std::vector<SceneObject*> order = DrawingOrder(engine);
  int measured = 0;
  for (SceneObject* o : order) {
    auto* button = o->GetComponent<Selectable>();
    auto* face = o->GetComponent<Image>();
    if (!button || !face || !face->enabled || !face->picture || !o->GetUiRect() ||
        !button->IsActiveAndEnabled() || !button->interactable || !ShownWith(o, o))
      continue;
    const std::string& p = face->picture->path;
    if (p.size() < 13 || p.compare(p.size() - 13, 13, "ui/button.png") != 0) continue;
    auto behind = Backgrounds(*o, order, engine);
    if (behind.empty()) continue;
    Color tint =
        button->transition == SelectableTransition::ColorTint ? button->normalColor : Color{1, 1, 1, 1};
    Color edge =
        Over(Times(Times(Times(face->color, face->materialColor), tint), rim), behind.front().second);
    ++measured;
    double ratio = Contrast(edge, behind.front().second);
    EXPECT_GE(ratio, 3.0) << o->Path() << ": its edge " << Hex(edge) << " on " << Hex(behind.front().second)
                          << " is " << ratio << ":1";
  }
  if (measured == 0) GTEST_SKIP() << "no button on the card picture";
}

// A piece is put at the centre of a panel that takes it: it must not stick out of the panel.
TEST_P(ShippedScene, EveryPieceFitsThePanelsItMayGoOn) {
  TempDir dir;
  Started s(GetParam(), dir.path() / "data");
  ASSERT_TRUE(s.ok()) << s.error();
  std::vector<std::pair<SceneObject*, PanelSettings*>> panels;
  std::vector<std::pair<SceneObject*, ObjectSettings*>> pieces;
  s.engine().ForEachObject([&](SceneObject* o) {
    if (auto* p = o->GetComponent<PanelSettings>()) panels.push_back({o, p});
    if (auto* p = o->GetComponent<ObjectSettings>()) pieces.push_back({o, p});
    return true;
  });
  for (auto& [pieceObject, piece] : pieces) {
    Box pb = BoxOf(*pieceObject);
    float scale = piece->ScaleOnDropped ? std::max(piece->DropScale.x, piece->DropScale.y) : 1.0f;
    for (auto& [panelObject, panel] : panels) {
      if (piece->FilterPanels && std::find(piece->AllowedPanels.begin(), piece->AllowedPanels.end(),
                                           panel->Id) == piece->AllowedPanels.end())
        continue;
      // Only panels that place what they take at their own position; elsewhere the learner chooses.
      if (panel->ObjectPosition != ObjectPosStates::PanelPosition) continue;
      Box qb = BoxOf(*panelObject);
      EXPECT_LE(pb.Width() * scale, qb.Width() + 0.5f)
          << pieceObject->Path() << " is wider than " << panelObject->Path();
      EXPECT_LE(pb.Height() * scale, qb.Height() + 0.5f)
          << pieceObject->Path() << " is taller than " << panelObject->Path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedScene, ::testing::ValuesIn(ShippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The measure itself, on colours whose ratios are known (WCAG's own examples and limits).
TEST(ContrastMeasure, MatchesKnownRatios) {
  struct Case {
    Color a, b;
    double ratio;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0},
      {{0x77 / 255.f, 0x77 / 255.f, 0x77 / 255.f, 1}, {1, 1, 1, 1}, 4.48},  // #777 on white: just fails AA
      {{0, 1, 0, 1}, {1, 1, 1, 1}, 1.37},                                   // pure green on white
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01) << Hex(c.a) << " on " << Hex(c.b);
  EXPECT_NEAR(Contrast(Over({0, 0, 0, 0.5f}, {1, 1, 1, 1}), {1, 1, 1, 1}),
              Contrast({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), 1e-6);
}

}  // namespace
}  // namespace askisi::testing
