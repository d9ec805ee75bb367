// A plain scene file is built as it is parsed, a file that places templates from its document:
// the same objects placed both ways dump the same, whatever order an object's keys come in.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/StateDump.h"
#include "engine/storage/TextFile.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// Objects whose keys come in other orders than the rows apply them: children before components,
// the rect after them, scale and tag last, and a file's "$schema".
const char* kReordered = R"(,
    { "children": [ { "components": [ { "count": 3, "type": "SceneTest.Kinds", "other": "Late/Inner" } ],
                      "name": "Inner", "rect": { "size": [4, 5], "anchors": [0, 0, 1, 1] } } ],
      "components": [ { "type": "SceneTest.Kinds", "other": "Canvas/Item[1]", "objects": ["Late", "Scorer"] },
                      { "type": "SceneTest.Target" } ],
      "scale": [3, 4, 5], "position": [1, 2, 3], "name": "Late", "active": false, "tag": "Feedback" },
    { "components": [ { "type": "SceneTest.Derived", "label": 2 } ], "rect": { "pivot": [0, 0] }, "name": "Item" })";

Json DumpOf(SceneLoadResult r) {
  EXPECT_TRUE(r.scene) << JoinProblems(r.errors);
  if (!r.scene) return Json();
  Engine engine;
  engine.InstallScene(std::move(r.scene));
  return DumpState(engine)["objects"];
}

TEST(SceneStreamTest, APlainFileAndTheSameObjectsPlacedAsATemplateDumpTheSame) {
  scenetest::RegisterSceneTestTypes();
  testing::TempDir dir;
  const fs::path good = scenetest::DataDir() / "good";
  fs::copy(good / "pictures", dir.path() / "pictures");
  fs::copy(good / "sounds", dir.path() / "sounds");
  std::string menu = ReadAllText((good / "Menu.scene.json").string(), kMaxSceneFileBytes);
  menu.insert(menu.rfind(']'), kReordered);
  menu.insert(menu.find('{') + 1, R"("$schema": "../askisi.schema.json", )");
  std::ofstream(dir.path() / "Plain.scene.json") << menu;
  std::ofstream(dir.path() / "Placed.scene.json")
      << R"({"scene": "Placed", "objects": [{"template": "Plain.scene.json"}]})";

  ContentFolder folder(dir.path());
  SceneLoadResult plain = folder.Load("Menu"), placed = folder.Load("Placed");
  ASSERT_TRUE(plain.scene) << JoinProblems(plain.errors);
  EXPECT_EQ(plain.scene->ObjectCount(), 8u);
  EXPECT_EQ(plain.scene->name, "Menu");
  EXPECT_EQ(plain.warnings.size(), placed.warnings.size());
  EXPECT_EQ(plain.assetErrors.size(), placed.assetErrors.size());
  const Json streamed = DumpOf(std::move(plain)), fromDocument = DumpOf(std::move(placed));
  EXPECT_EQ(streamed, fromDocument) << streamed.dump(1).substr(0, 3000) << "\n---\n"
                                    << fromDocument.dump(1).substr(0, 3000);
  // The reordered object's values, read back from the dump.
  ASSERT_EQ(streamed.size(), 4u);
  EXPECT_EQ(streamed[2]["path"], "Late");
  EXPECT_EQ(streamed[2]["tag"], "Feedback");
  EXPECT_EQ(streamed[2]["active"], false);
}

// A rect is read straight into numbers; what that reading does not take (a third item that is not
// a number, a number beyond a float) goes the document's way and loads or is reported as before.
TEST(SceneStreamTest, RectsOfEveryFormLoadAsTheRowsReadThem) {
  scenetest::RegisterSceneTestTypes();
  struct Case {
    const char* what;
    std::string rect;
    UiRect wanted;
  };
  auto rect = [](Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 position, Vec2 size, float z) {
    UiRect r;
    r.anchorMin = aMin;
    r.anchorMax = aMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.z = z;
    return r;
  };
  const UiRect plain;
  const std::vector<Case> cases = {
      {"every key", R"({"z": 2, "size": [10, 20], "position": [3, -4], "pivot": [0.25, 0.75],
                        "anchors": [0, 0.5, 1, 1]})",
       rect({0, 0.5f}, {1, 1}, {0.25f, 0.75f}, {3, -4}, {10, 20}, 2)},
      {"an empty rect", "{}", plain},
      {"a pivot of three numbers", R"({"pivot": [1, 2, 3]})",
       rect(plain.anchorMin, plain.anchorMax, {1, 2}, plain.anchoredPosition, plain.sizeDelta, plain.z)},
      {"a third item that is not a number", R"({"pivot": [1, 2, "x"], "size": [7, 8]})",
       rect(plain.anchorMin, plain.anchorMax, {1, 2}, plain.anchoredPosition, {7, 8}, plain.z)},
      {"large and whole numbers", R"({"position": [1e30, -123456789012]})",
       rect(plain.anchorMin, plain.anchorMax, plain.pivot, {1e30f, -123456789012.0f}, plain.sizeDelta,
            plain.z)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneLoadResult r = LoadSceneText(R"({"scene": "S", "objects": [{"name": "A", "children": [{"name": "B"}],
        "rect": )" + c.rect + "}]}",
                                      "t.scene.json");
    ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
    SceneObject* a = r.scene->Roots()[0];
    ASSERT_EQ(a->Children().size(), 1u);
    const UiRect* got = a->GetUiRect();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->anchorMin, c.wanted.anchorMin);
    EXPECT_EQ(got->anchorMax, c.wanted.anchorMax);
    EXPECT_EQ(got->pivot, c.wanted.pivot);
    EXPECT_EQ(got->anchoredPosition, c.wanted.anchoredPosition);
    EXPECT_EQ(got->sizeDelta, c.wanted.sizeDelta);
    EXPECT_EQ(got->z, c.wanted.z);
  }
  SceneLoadResult tooLarge = LoadSceneText(
      R"({"scene": "S", "objects": [{"name": "A", "rect": {"size": [1e39, 1]}}]})", "t.scene.json");
  EXPECT_FALSE(tooLarge.scene);
  EXPECT_NE(
      JoinProblems(tooLarge.errors)
          .find("t.scene.json: object 'A', rect \"size\": expected [x, y] of numbers, got a number beyond "
                "the 32-bit float range (line 1, column 51)"),
      std::string::npos)
      << JoinProblems(tooLarge.errors);
}

}  // namespace
}  // namespace askisi
