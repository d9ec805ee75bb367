// The loader's two builds, the streamed one (plain files, as they are parsed) and the document one
// (templates, problems), held to each other: every shipped scene and every scenario fixture that
// the streamed build takes gives the same objects, warnings and asset errors both ways, and a rect
// is read by the same table on both.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/RectKeys.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/scenefile/StateDump.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/TextFile.h"
#include "game/GameTypes.h"
#include "tests/scenefile/SceneTestTypes.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

Json Dump(const SceneLoadResult& r) {
  Json out = Json::array();
  if (r.scene)
    for (SceneObject* root : r.scene->Roots())
      out.push_back(DumpObject(*root));
  return out;
}

std::vector<std::string> Texts(const std::vector<ContentProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems)
    out.push_back(p.Text());
  return out;
}

std::vector<std::string> Texts(const std::vector<AssetError>& errors) {
  std::vector<std::string> out;
  for (const auto& a : errors)
    out.push_back(a.Text());
  return out;
}

// The content folders the game and the scenarios load: content/ and each folder of scenarios.
std::vector<fs::path> ContentFolders() {
  const fs::path source(ASKISI_SOURCE_DIR);
  std::vector<fs::path> roots = {source / "content"};
  for (const auto& entry : fs::directory_iterator(source / "tests/scenarios"))
    if (entry.is_directory()) roots.push_back(entry.path());
  return roots;
}

TEST(SceneBuildsAgreeTest, EveryShippedSceneAndScenarioFixtureBuildsTheSameBothWays) {
  RegisterAllTypes();
  PreferenceStore store;
  PreferenceStore::SetCurrent(&store);
  Engine engine;
  for (const fs::path& root : ContentFolders()) {
    ContentFolder folder(root);
    AssetResolver* previous = AssetResolver::Current();
    AssetResolver::SetCurrent(&folder);
    for (const fs::path& file : folder.SceneFiles()) {
      SCOPED_TRACE(file.string());
      const std::string text = ReadAllText(file.string(), kMaxSceneFileBytes);
      const std::string label = folder.Label(file);
      SceneLoadResult document = LoadSceneText(text, label, SceneBuild::DocumentOnly);
      SceneLoadResult streamed = LoadSceneText(text, label, SceneBuild::StreamedOnly);
      // Only a file that places templates or has a problem is the document build's alone.
      const bool placesTemplates = text.find("\"template\"") != std::string::npos;
      if (placesTemplates || !document.errors.empty()) {
        EXPECT_FALSE(streamed.scene) << "the streamed build took a file it cannot build whole";
        continue;
      }
      ASSERT_TRUE(document.scene) << JoinProblems(document.errors);
      ASSERT_TRUE(streamed.scene) << "a plain file the streamed build did not take: "
                                  << JoinProblems(streamed.errors);
      EXPECT_EQ(Texts(streamed.warnings), Texts(document.warnings));
      EXPECT_EQ(Texts(streamed.assetErrors), Texts(document.assetErrors));
      EXPECT_EQ(streamed.scene->name, document.scene->name);
      const Json a = Dump(streamed), b = Dump(document);
      EXPECT_EQ(a, b) << a.dump(1).substr(0, 2000) << "\n---\n" << b.dump(1).substr(0, 2000);
    }
    AssetResolver::SetCurrent(previous);
  }
  PreferenceStore::SetCurrent(nullptr);
}

// A rect's values, copied out of the loaded object.
struct RectValues {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position, size;
  float z = 0;
  bool operator==(const RectValues&) const = default;
};

RectValues ValuesOf(const UiRect& r) {
  return {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta, r.z};
}

struct RectRead {
  bool loaded;
  std::string problems;
  RectValues rect;
};

RectRead ReadRect(const std::string& rect, SceneBuild build) {
  SceneLoadResult r = LoadSceneText(R"({"scene": "S", "objects": [{"name": "A", "rect": )" + rect + "}]}",
                                    "t.scene.json", build);
  RectRead out{r.scene != nullptr, JoinProblems(r.errors), {}};
  if (r.scene && r.scene->Roots()[0]->GetUiRect()) out.rect = ValuesOf(*r.scene->Roots()[0]->GetUiRect());
  return out;
}

bool SameRect(const RectValues& a, const RectValues& b) {
  return a == b;
}

// Every row of the rect table, with lists of every length from none to two past its longest and a
// bare number: the streamed build takes exactly what the document build takes (and what the row
// says), and both set the same rect. A new row is held to this as it is written.
TEST(SceneBuildsAgreeTest, EveryRectKeyReadsTheSameOnBothBuilds) {
  scenetest::RegisterSceneTestTypes();
  for (const RectKey& key : RectKeys()) {
    std::vector<std::pair<std::string, bool>> values = {{"7.5", key.Bare()}};  // text, taken
    std::string list = "[";
    for (size_t n = 0; n <= kMaxRectNumbers + 2; ++n) {
      values.emplace_back(list + "]", !key.Bare() && n >= key.minItems && n <= key.maxItems);
      list += (n ? ", " : "") + std::to_string(static_cast<int>(n) * 3 - 5);
    }
    for (const auto& [value, taken] : values) {
      SCOPED_TRACE(std::string(key.name) + ": " + value);
      const std::string rect = "{\"" + std::string(key.name) + "\": " + value + "}";
      const RectRead document = ReadRect(rect, SceneBuild::DocumentOnly);
      const RectRead streamed = ReadRect(rect, SceneBuild::StreamedOnly);
      const RectRead either = ReadRect(rect, SceneBuild::Either);
      EXPECT_EQ(document.loaded, taken) << document.problems;
      EXPECT_EQ(streamed.loaded, taken) << streamed.problems;
      EXPECT_EQ(either.loaded, taken);
      if (taken) {
        EXPECT_TRUE(SameRect(streamed.rect, document.rect));
        EXPECT_NE(document.rect, ValuesOf(UiRect())) << "the value set nothing";
      } else {
        EXPECT_NE(document.problems.find("rect \"" + std::string(key.name) + "\": expected " +
                                         std::string(key.form)),
                  std::string::npos)
            << document.problems;
      }
    }
  }
}

// A rect's keys in any order give the same rect on both builds; what one build would read wrong
// (a position of four numbers, an unknown key) is refused with the key's place.
TEST(SceneBuildsAgreeTest, RectsInAnyKeyOrderAndBadRectsAgree) {
  scenetest::RegisterSceneTestTypes();
  const std::string forward =
      R"({"anchors": [0, 0.5, 1, 1], "pivot": [0.25, 0.75], "position": [3, -4], "size": [10, 20], "z": 2})";
  const std::string backward =
      R"({"z": 2, "size": [10, 20], "position": [3, -4], "pivot": [0.25, 0.75], "anchors": [0, 0.5, 1, 1]})";
  const RectRead a = ReadRect(forward, SceneBuild::StreamedOnly),
                 b = ReadRect(backward, SceneBuild::StreamedOnly),
                 c = ReadRect(backward, SceneBuild::DocumentOnly);
  ASSERT_TRUE(a.loaded && b.loaded && c.loaded);
  EXPECT_TRUE(SameRect(a.rect, b.rect));
  EXPECT_TRUE(SameRect(a.rect, c.rect));
  EXPECT_EQ(a.rect.pivot, (Vec2{0.25f, 0.75f}));
  EXPECT_EQ(a.rect.z, 2.0f);

  struct Case {
    const char* what;
    std::string rect;
    std::string wanted;
  };
  const std::vector<Case> cases = {
      {"a position of four numbers", R"({"position": [0, -40, 0, 0]})",
       "t.scene.json: object 'A', rect \"position\": expected [x, y], got [0,-40,0,0] (line 1, column 51)"},
      {"anchors of two", R"({"anchors": [0, 1]})",
       "object 'A', rect \"anchors\": expected [minX, minY, maxX, maxY], got [0,1]"},
      {"z as a list", R"({"z": [1]})", "object 'A', rect \"z\": expected a number, got [1]"},
      {"an unknown key", R"({"sise": [1, 2]})",
       "object 'A', rect: unknown key 'sise' (did you mean `size`?) (expected anchors, pivot, position, "
       "size, z)"},
      {"not an object", "[1, 2]",
       "object 'A', rect: expected {\"anchors\": [minX, minY, maxX, maxY], \"pivot\": [x, y], \"position\": "
       "[x, y], \"size\": [x, y], \"z\": a number}, got a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SceneBuild build : {SceneBuild::Either, SceneBuild::StreamedOnly}) {
      const RectRead r = ReadRect(c.rect, build);
      EXPECT_FALSE(r.loaded);
      if (build == SceneBuild::Either) {
        EXPECT_NE(r.problems.find(c.wanted), std::string::npos) << r.problems;
      }
    }
  }
}

}  // namespace
}  // namespace askisi
