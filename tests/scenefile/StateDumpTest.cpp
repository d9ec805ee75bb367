// The state dump: the scene tree with every registered field, kept objects, preferences and the log.
#include "engine/scenefile/StateDump.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/scenefile/SceneTestTypes.h"

namespace askisi {
namespace {

// One scene brings the awkward cases together: siblings sharing a name, two components of one type
// on one object, a derived field that hides its base's, and a root that is kept across loads.
TEST(StateDumpTest, DumpsTreesFieldsPreferencesAndLog) {
  scenetest::RegisterSceneTestTypes();
  Log::Clear();
  PreferenceStore store;
  // DumpState is handed only the engine, so the preferences reach it through this current store.
  // It points at a local, hence the reset to null at the end.
  PreferenceStore::SetCurrent(&store);
  Engine engine;
  std::vector<std::string> errors;
  auto scene = LoadSceneFromText(R"({"scene": "Dumped", "objects": [
      {"name": "Canvas", "tag": "Ui", "rect": {"anchors": [0, 0, 1, 1], "size": [0, 0]}, "children": [
        {"name": "Item", "active": false, "components": [
          {"type": "SceneTest.Derived", "label": 2.5, "baseValue": 3},
          {"type": "SceneTest.Target", "hits": 4}, {"type": "SceneTest.Target", "hits": 5}]},
        {"name": "Item", "components": [{"type": "SceneTest.Kinds", "count": 7, "text": "Ήχος", "other": "Canvas/Item[0]",
          "mood": "busy", "onDone": [{"target": "Canvas/Item", "call": "SceneTest.Target.Add", "arg": 2}]}]}]},
      {"name": "Music", "position": [1, 2, 3]}]})",
                                 "d.scene.json", errors);
  ASSERT_TRUE(scene) << errors[0];
  engine.InstallScene(std::move(scene));
  // Music has to be installed before it can be found by path. Once kept it is dumped under "kept",
  // which is why "objects" holds Canvas alone.
  engine.KeepAcrossLoads(engine.FindByPath("Music"));
  store.SetInt("level", 3);
  store.SetString("name", "Άννα");
  // Logged last, because loading may log too and the check below reads the log's final entry.
  Log::Info("hello");

  Json d = DumpState(engine);
  EXPECT_EQ(d["scene"], "Dumped");
  ASSERT_EQ(d["objects"].size(), 1u);
  const Json& canvas = d["objects"][0];
  EXPECT_EQ(canvas["name"], "Canvas");
  EXPECT_EQ(canvas["tag"], "Ui");
  EXPECT_EQ(canvas["active"], true);
  EXPECT_EQ(canvas["path"], "Canvas");
  EXPECT_EQ(canvas["components"]["UiRect"]["anchors"], Json::parse("[0.0, 0.0, 1.0, 1.0]"));
  EXPECT_EQ(canvas["components"]["UiRect"]["position"].size(), 2u) << "UiRect's own position, not the base's";
  EXPECT_TRUE(canvas["components"]["UiRect"].contains("scale"));

  ASSERT_EQ(canvas["children"].size(), 2u);
  const Json& first = canvas["children"][0];
  EXPECT_EQ(first["path"], "Canvas/Item[0]");
  EXPECT_EQ(first["active"], false);
  // The file's number goes to label2, which Derived registers as "label"; the text "base" in
  // Base's own label must not show here.
  EXPECT_EQ(first["components"]["SceneTest.Derived"]["label"], 2.5);
  EXPECT_EQ(first["components"]["SceneTest.Derived"]["baseValue"], 3);
  // The file doesn't set ownValue, so its default is dumped.
  EXPECT_EQ(first["components"]["SceneTest.Derived"]["ownValue"], 0);
  EXPECT_EQ(first["components"]["SceneTest.Target"]["hits"], 4);
  // The first component of a type keeps the plain key and the second gets "[1]", so neither hides
  // the other.
  EXPECT_EQ(first["components"]["SceneTest.Target[1]"]["hits"], 5);

  const Json& kinds = canvas["children"][1]["components"]["SceneTest.Kinds"];
  EXPECT_EQ(kinds["count"], 7);
  EXPECT_EQ(kinds["text"], "Ήχος");
  EXPECT_EQ(kinds["other"], "Canvas/Item[0]");
  EXPECT_EQ(kinds["mood"], "busy");
  EXPECT_EQ(kinds["target"], nullptr);
  // The file wrote "Canvas/Item", which two objects match. It resolved to the first, and the dump
  // adds the index to make that plain.
  EXPECT_EQ(kinds["onDone"],
            Json::parse(R"([{"target": "Canvas/Item[0]", "call": "SceneTest.Target.Add", "arg": 2}])"));
  EXPECT_EQ(kinds.size(), 19u) << "every registered field";

  ASSERT_EQ(d["kept"].size(), 1u);
  EXPECT_EQ(d["kept"][0]["name"], "Music");
  EXPECT_EQ(d["kept"][0]["components"]["Placement"]["position"], Json::parse("[1.0, 2.0, 3.0]"));

  EXPECT_EQ(d["preferences"], Json::parse(R"([{"key": "level", "kind": "int", "value": 3},
                                               {"key": "name", "kind": "string", "value": "Άννα"}])"));
  ASSERT_FALSE(d["log"].empty());
  EXPECT_EQ(d["log"].back(), Json::parse(R"({"level": "information", "text": "hello"})"));
  PreferenceStore::SetCurrent(nullptr);
}

// 0xFF can't occur in UTF-8, and 0xCE starts a two-byte letter that is cut off here. In the dump
// the bytes EF BF BD, U+FFFD, stand in place of either one.
TEST(StateDumpTest, TextThatIsNotUtf8StillDumps) {
  Log::Clear();
  PreferenceStore store;
  PreferenceStore::SetCurrent(&store);
  Engine engine;
  scenetest::RegisterSceneTestTypes();
  Log::Error("bad \xFF byte");
  SceneObject* typed = engine.CreateObject("Typed");
  typed->AddComponent<scenetest::Kinds>()->text = "half \xCE";
  Json d = DumpState(engine);
  EXPECT_NO_THROW(d.dump());
  EXPECT_EQ(d["log"][0]["text"], "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(d["objects"][0]["components"]["SceneTest.Kinds"]["text"], "half \xEF\xBF\xBD");
  PreferenceStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace askisi
