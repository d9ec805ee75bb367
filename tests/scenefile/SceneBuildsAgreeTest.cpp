// The loader's two builds, the streamed one (plain files, as they are parsed) and the document one
// (templates, problems), held to each other: every shipped scene and every scenario fixture that
// the streamed build takes gives the same objects, warnings and asset errors both ways, and an
// object's keys and a rect's are read by the same tables on both.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/ObjectKeys.h"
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

// A value of every object key, one that is refused and a part of the document build's message
// for it. A key without a row here fails the test below: a new key is held to it as it is written.
struct KeySample {
  const char* key;
  const char* value;
  const char* wrong;
  const char* message;
};
const KeySample kKeySamples[] = {
    {"name", R"("A")", "5", "an object's \"name\" must be a text, got a number"},
    {"tag", R"("Card")", "true", "\"tag\" must be a text, got true/false"},
    {"active", "false", R"("no")", "\"active\" must be true or false, got a text"},
    {"rect", R"({"anchors": [0, 0, 1, 1], "position": [3, 4], "size": [10, 20]})", "[1, 2]",
     "rect: expected {\"anchors\""},
    {"position", "[5, 6, 7]", R"("left")", "\"position\""},
    {"scale", "[2, 3]", "{}", "\"scale\""},
    {"components", R"([{"type": "SceneTest.Target", "hits": 4}])", "{}",
     "\"components\" must be a list, got an object"},
    {"children", R"([{"name": "Kid", "tag": "Inner", "children": [{"name": "Grandkid"}]}])", "3",
     "\"children\" must be a list of objects, got a number"},
};

const KeySample& SampleOf(std::string_view key) {
  for (const KeySample& s : kKeySamples)
    if (key == s.key) return s;
  ADD_FAILURE() << "no sample for the object key \"" << key << "\": add one to kKeySamples";
  static const KeySample none{"", "null", "null", ""};
  return none;
}

// An object of the given keys, in that order, each with its sample unless `wrong` names it.
std::string ObjectOf(const std::vector<std::string_view>& keys, std::string_view wrong = "") {
  std::string out = "{";
  for (std::string_view key : keys) {
    const KeySample& s = SampleOf(key);
    out += (out.size() > 1 ? ", \"" : "\"") + std::string(key) + "\": " + (key == wrong ? s.wrong : s.value);
  }
  return out + "}";
}

struct Built {
  SceneLoadResult document, streamed, either;
};

Built BuildAllWays(const std::string& object) {
  const std::string text = R"({"scene": "S", "objects": [)" + object + "]}";
  return {LoadSceneText(text, "t.scene.json", SceneBuild::DocumentOnly),
          LoadSceneText(text, "t.scene.json", SceneBuild::StreamedOnly),
          LoadSceneText(text, "t.scene.json", SceneBuild::Either)};
}

// The orders an object's keys are tried in: the table's, reversed, and each key first and last.
std::vector<std::vector<std::string_view>> OrdersOf(const std::vector<std::string_view>& keys) {
  std::vector<std::vector<std::string_view>> orders = {keys, {keys.rbegin(), keys.rend()}};
  for (size_t i = 0; i < keys.size(); ++i) {
    std::vector<std::string_view> first = keys, last = keys;
    first.erase(first.begin() + i);
    last.erase(last.begin() + i);
    first.insert(first.begin(), keys[i]);
    last.push_back(keys[i]);
    orders.push_back(first);
    orders.push_back(last);
  }
  return orders;
}

// Every object key, in every order the orders above give: the streamed build takes the object and
// builds what the document build does; a key given a value of the wrong kind is refused by both,
// with its message, wherever it stands; and a key that depends on another (a position beside a
// rect) is refused whichever comes first.
TEST(SceneBuildsAgreeTest, EveryObjectKeyInAnyOrderReadsTheSameOnBothBuilds) {
  scenetest::RegisterSceneTestTypes();
  std::vector<std::string_view> all;
  for (const ObjectKey& key : ObjectKeys())
    all.push_back(key.name);
  auto without = [&](std::string_view left) {
    std::vector<std::string_view> keys;
    for (std::string_view k : all)
      if (k != left) keys.push_back(k);
    return keys;
  };

  // With a rect (and so no position beside it), and without one.
  for (const auto& keys : {without("position"), without("rect")}) {
    Json expected;
    for (const auto& order : OrdersOf(keys)) {
      const std::string object = ObjectOf(order);
      SCOPED_TRACE(object);
      const Built b = BuildAllWays(object);
      ASSERT_TRUE(b.document.scene) << JoinProblems(b.document.errors);
      ASSERT_TRUE(b.streamed.scene) << "the streamed build did not take it: "
                                    << JoinProblems(b.streamed.errors);
      const Json dump = Dump(b.document);
      if (expected.is_null()) expected = dump;
      EXPECT_EQ(dump, expected) << "the document build depends on the file's order of keys";
      EXPECT_EQ(Dump(b.streamed), dump);
    }
    // Each sample set something: the object differs from one built without that key.
    for (std::string_view key : keys) {
      if (ObjectKeys()[0].name == key) continue;  // the name is needed to build at all
      std::vector<std::string_view> fewer;
      for (std::string_view k : keys)
        if (k != key) fewer.push_back(k);
      const Built b = BuildAllWays(ObjectOf(fewer));
      ASSERT_TRUE(b.document.scene) << key << ": " << JoinProblems(b.document.errors);
      EXPECT_NE(Dump(b.document), expected) << "the sample of \"" << key << "\" set nothing";
    }
  }

  auto refusedAlike = [](const Built& b, const std::string& message) {
    EXPECT_FALSE(b.document.scene);
    EXPECT_FALSE(b.streamed.scene) << "the streamed build took what the document build refuses";
    EXPECT_FALSE(b.either.scene);
    EXPECT_EQ(JoinProblems(b.either.errors), JoinProblems(b.document.errors));
    EXPECT_NE(JoinProblems(b.document.errors).find(message), std::string::npos)
        << JoinProblems(b.document.errors);
  };
  for (const auto& order : OrdersOf(all)) {
    const std::string object = ObjectOf(order);
    SCOPED_TRACE(object);
    refusedAlike(BuildAllWays(object), "an object with a \"rect\" gives its position inside the rect");
  }
  for (const ObjectKey& key : ObjectKeys()) {
    const std::vector<std::string_view> keys = without(key.name == "rect" ? "position" : "rect");
    for (const auto& order : OrdersOf(keys)) {
      if (order.front() != key.name && order.back() != key.name) continue;
      const std::string object = ObjectOf(order, key.name);
      SCOPED_TRACE(object);
      refusedAlike(BuildAllWays(object), SampleOf(key.name).message);
    }
    if (key.required) {
      std::vector<std::string_view> missing;
      for (std::string_view k : without("position"))
        if (k != key.name) missing.push_back(k);
      SCOPED_TRACE(std::string(key.name) + " missing");
      refusedAlike(BuildAllWays(ObjectOf(missing)), "an object needs a \"" + std::string(key.name) + "\"");
    }
  }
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
