// Every shipped screen on the smallest phones held upright (320 CSS pixels wide, 568 to 700
// high, one device pixel per CSS pixel): every selectable a finger can press, the buttons of the
// panels that show later included, is at least 24 x 24 pixels, the least a target may be.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/RunnerSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "tests/storage/TempDir.h"

namespace {

namespace fs = std::filesystem;
const std::string kSource = ASKISI_SOURCE_DIR;
constexpr float kLeast = 24;

// The scene names of the shipped files that a player opens (a file only placed as a template by
// others is not a screen of its own).
std::vector<std::string> ShippedScreens() {
  std::vector<std::pair<fs::path, std::string>> scenes;
  std::set<fs::path> templates;
  for (const auto& entry : fs::recursive_directory_iterator(kSource + "/content")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.size() < 11 || name.substr(name.size() - 11) != ".scene.json")
      continue;
    std::ifstream in(entry.path());
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("scene")) continue;
    scenes.emplace_back(fs::canonical(entry.path()), doc["scene"].get<std::string>());
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
      if (j.is_object()) {
        if (j.contains("template") && j["template"].is_string())
          templates.insert(fs::weakly_canonical(kSource + "/content/" + j["template"].get<std::string>()));
        for (const auto& [k, v] : j.items())
          walk(v);
      } else if (j.is_array()) {
        for (const auto& v : j)
          walk(v);
      }
    };
    walk(doc);
  }
  std::vector<std::string> out;
  for (const auto& [file, scene] : scenes)
    if (!templates.count(file)) out.push_back(scene);
  std::sort(out.begin(), out.end());
  return out;
}

struct KeptDataDirectory {
  fs::path previous = askisi::DataDirectory();
  ~KeptDataDirectory() { askisi::SetDataDirectory(previous); }
};

struct Small {
  askisi::SceneObject* object;
  askisi::Rect2 rect;
};

// The shown, pressable selectables smaller than the least target.
std::vector<Small> SmallTargets(askisi::Engine& engine) {
  engine.RunLayout();
  std::vector<Small> out;
  engine.ForEachObject([&](askisi::SceneObject* obj) {
    if (!obj->ActiveInHierarchy()) return false;
    askisi::UiRect* rect = obj->GetUiRect();
    if (!rect) return true;
    auto* s = obj->GetComponent<askisi::Selectable>();
    if (!s || !s->IsActiveAndEnabled() || !s->interactable) return true;
    askisi::Rect2 r = rect->WorldRect();
    if (std::lround(std::fabs(r.width)) < kLeast || std::lround(std::fabs(r.height)) < kLeast)
      out.push_back({obj, r});
    return true;
  });
  return out;
}

std::string Describe(const std::vector<Small>& small) {
  std::ostringstream o;
  for (const Small& s : small)
    o << "\n  " << s.object->name << ": " << s.rect.width << " x " << s.rect.height;
  return o.str();
}

class TargetSize : public ::testing::TestWithParam<int> {};

TEST_P(TargetSize, EveryShippedScreensTargetsAreAtLeast24PixelsOnA320PixelPhone) {
  const std::vector<std::string> screens = ShippedScreens();
  ASSERT_GT(screens.size(), 20u);
  for (const std::string& scene : screens) {
    SCOPED_TRACE(scene);
    askisi::testing::TempDir dir;
    KeptDataDirectory kept;
    askisi::RunnerSession session;
    askisi::SessionOptions o;
    o.content = kSource + "/content";
    o.start = scene;
    o.data = (dir.path() / "data").string();
    o.seed = 1;
    o.width = 320;
    o.height = GetParam();
    std::string error;
    ASSERT_TRUE(session.Open(o, error) && session.LoadStart(error)) << error;
    askisi::Engine& engine = session.GetEngine();
    for (int i = 0; i < 3; ++i)
      engine.Step(1.0f / 60);
    std::vector<Small> small = SmallTargets(engine);
    EXPECT_TRUE(small.empty()) << Describe(small);
    // The panels that show later (pause, game over, victory, the end of a drag-and-drop
    // exercise), each shown on its own as the game shows it.
    std::vector<askisi::SceneObject*> hidden;
    for (askisi::SceneObject* root : engine.ActiveScene().Roots())
      if (!root->ActiveSelf() && root->GetComponent<askisi::Canvas>()) hidden.push_back(root);
    for (askisi::SceneObject* panel : hidden) {
      SCOPED_TRACE(panel->name);
      panel->SetActive(true);
      small = SmallTargets(engine);
      EXPECT_TRUE(small.empty()) << Describe(small);
      panel->SetActive(false);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TargetSize, ::testing::Values(568, 700));

}  // namespace
