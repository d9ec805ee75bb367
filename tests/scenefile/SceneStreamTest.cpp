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

}  // namespace
}  // namespace askisi
