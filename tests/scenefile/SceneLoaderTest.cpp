// The scene-file loader: a good scene with every kind of value, references and event lists, the
// messages of broken files, asset errors that let a scene load, and a large scene whose every
// reference resolves.
#include "engine/scenefile/SceneLoader.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/StateDump.h"
#include "tests/scenefile/SceneTestTypes.h"

namespace askisi {
namespace {

using scenetest::DataDir;

// Feeds the loader a prepared content folder and many short JSON texts, then checks what comes
// back: the built scene, the list of problems that stop a load, or the asset errors that do not.
// The fixture installs its own content folder as the process-wide asset resolver, so picture and
// sound paths in a text are looked up in the test data's good folder. The log is process-wide too
// and is emptied before each test, which lets a test count or search log entries as its own. Tests
// that need running behaviour or a state dump first move the loaded scene into an Engine and from
// then on reach it through the engine.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration must come before a load: the loader finds component types by their names, and
    // an unregistered one would be reported as an unknown component type. It runs again for each
    // test in the process.
    scenetest::RegisterSceneTestTypes();
    // Two tests expect exactly zero logged errors, so entries left by an earlier test would fail
    // them.
    Log::Clear();
    AssetResolver::SetCurrent(&folder);
  }
  // The resolver was given the address of this fixture's member, and the fixture is destroyed
  // after TearDown. Without this reset the global pointer would outlive the folder it points to.
  void TearDown() override { AssetResolver::SetCurrent(nullptr); }

  std::string Errors(const SceneLoadResult& r) { return JoinProblems(r.errors); }

  // Built with the fixture, before SetUp runs, so its address is valid when SetUp hands it to the
  // resolver.
  ContentFolder folder{DataDir() / "good"};
};

// Looks only at the scene the loader returns, with no engine involved, so references, pictures and
// sounds must all be in place as soon as the load ends.
TEST_F(SceneLoaderTest, GoodSceneSetsEveryKindOfValue) {
  SceneLoadResult r = LoadSceneFile(DataDir() / "good/Menu.scene.json", "Menu.scene.json");
  ASSERT_TRUE(r.scene) << Errors(r);
  EXPECT_TRUE(r.assetErrors.empty());
  Scene& s = *r.scene;
  EXPECT_EQ(s.name, "Menu");
  EXPECT_EQ(s.file, "Menu.scene.json");
  // Loading only builds the scene. Nothing has installed it in an engine yet, so it must not be
  // live.
  EXPECT_FALSE(s.Live());
  ASSERT_EQ(s.Roots().size(), 2u);
  // The five are the roots Canvas and Scorer, and under Canvas the Panel and two objects that are
  // both named Item.
  EXPECT_EQ(s.ObjectCount(), 5u);

  SceneObject* panel = s.FindByPath("Canvas/Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->tag, "Feedback");
  EXPECT_FALSE(panel->ActiveSelf());
  UiRect* rect = panel->GetUiRect();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->anchorMin, (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(rect->anchorMax, (Vec2{0.75f, 0.5f}));
  EXPECT_EQ(rect->pivot, (Vec2{0, 1}));
  EXPECT_EQ(rect->anchoredPosition, (Vec2{10, -40}));
  EXPECT_EQ(rect->sizeDelta, (Vec2{320, 64}));
  EXPECT_EQ(rect->z, 2.0f);
  EXPECT_EQ(s.FindByPath("Canvas")->tag, "Untagged");
  EXPECT_TRUE(s.FindByPath("Canvas")->ActiveSelf());

  SceneObject* scorer = s.FindByPath("Scorer");
  ASSERT_TRUE(scorer);
  // An object without a rect gives null here but still has a placement, which the next two checks
  // read for its position and scale.
  EXPECT_EQ(scorer->GetUiRect(), nullptr);
  EXPECT_EQ(scorer->GetPlacement().LocalPosition(), (Vec3{5, 6, 7}));
  EXPECT_EQ(scorer->GetPlacement().localScale, (Vec3{2, 2, 1}));

  auto* k = panel->GetComponent<scenetest::Kinds>();
  ASSERT_TRUE(k);
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->count, 7);
  EXPECT_EQ(k->speed, 2.5f);
  EXPECT_EQ(k->text, "Παίξε");
  EXPECT_EQ(k->size, (Vec2{3, 4}));
  EXPECT_EQ(k->offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(k->tint.r, 1.0f);
  // The expected alpha is 128/255, about 0.50196, which a float cannot hold exactly, hence the
  // tolerance. Red is exactly 1 and is compared directly.
  EXPECT_NEAR(k->tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(k->mood, scenetest::Mood::busy);
  // References, including ones to objects later in the file and "Name[k]" paths.
  EXPECT_EQ(k->other.get(), s.FindByPath("Canvas/Item[1]"));
  // The check above uses FindByPath for its expected value, so it would also pass if the loader
  // and the lookup both ignored the index. Requiring a different object from Item[0] rules that
  // out.
  EXPECT_NE(k->other.get(), s.FindByPath("Canvas/Item[0]"));
  EXPECT_EQ(k->target.get(), scorer->GetComponent<scenetest::Target>());
  // The same component is reached through a reference wrapper and through a raw pointer field;
  // both must be filled.
  EXPECT_EQ(k->targetPtr, scorer->GetComponent<scenetest::Target>());
  ASSERT_EQ(k->objects.size(), 3u);
  EXPECT_EQ(k->objects[0].get(), scorer);
  EXPECT_EQ(k->objects[1].get(), s.FindByPath("Canvas/Item"));
  // An empty reference keeps its slot in the list, so the size stays 3 and the items around it
  // keep their positions.
  EXPECT_EQ(k->objects[2].get(), nullptr);
  EXPECT_EQ(k->numbers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(k->pair.word, "ήλιος");
  EXPECT_EQ(k->pair.count, 2);
  ASSERT_EQ(k->pairs.size(), 2u);
  EXPECT_EQ(k->pairs[1].word, "β");
  EXPECT_EQ(k->pairs[1].count, 0);

  // Pictures: named after the file unless the scene names them; the size comes from the PNG.
  ASSERT_TRUE(k->picture);
  EXPECT_EQ(k->picture->name, "apple");
  EXPECT_EQ(k->picture->path, "pictures/apple.png");
  EXPECT_EQ(k->picture->width, 4);
  EXPECT_EQ(k->picture->height, 3);
  // A picture that was found has a non-empty file. A missing one still gets a picture object, but
  // with an empty file, as the asset error test below checks.
  EXPECT_FALSE(k->picture->file.empty());
  ASSERT_EQ(k->pictures.size(), 2u);
  EXPECT_EQ(k->pictures[0]->name, "μήλο");
  EXPECT_EQ(k->pictures[0]->width, 2);
  // The two pictures differ in size, 4 by 3 and 2 by 5, so a mixed-up picture or swapped sides
  // would show.
  EXPECT_EQ(k->pictures[0]->height, 5);
  EXPECT_EQ(k->pictures[1]->name, "κόκκινο");
  EXPECT_EQ(k->pictures[1]->width, 4);
  EXPECT_EQ(k->picture->name, "apple") << "naming a picture must not rename the cached one";
  ASSERT_TRUE(k->sound);
  EXPECT_EQ(k->sound->name, "click");
  EXPECT_NEAR(k->sound->length, 0.25f, 1e-6);

  // A derived class's redeclared field is the one set; base fields are reachable.
  auto* d = s.FindByPath("Canvas/Item[0]")->GetComponent<scenetest::Derived>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->label2, 1.5f);
  // The base class's own label keeps its text while label2 takes the number, so the value went to
  // the derived declaration and not to the base one.
  EXPECT_EQ(d->label, "base");
  EXPECT_EQ(d->baseValue, 4);
  EXPECT_EQ(d->ownValue, 9);
  EXPECT_EQ(s.FindByPath("Canvas/Item[1]")->GetComponent<scenetest::Base>()->label, "second");
}

// Checks the list by its effects: three stored calls must leave one hit, an added 5 and an active
// panel.
TEST_F(SceneLoaderTest, EventListsAreWiredToTheLoadedObjects) {
  Engine engine;
  SceneLoadResult r = LoadSceneFile(DataDir() / "good/Menu.scene.json", "Menu.scene.json");
  ASSERT_TRUE(r.scene) << Errors(r);
  // The scene is moved out of the result here, so the objects below are looked up through the
  // engine and r.scene is not used again.
  engine.InstallScene(std::move(r.scene));
  SceneObject* panel = engine.FindByPath("Canvas/Panel");
  auto* target = engine.FindByPath("Scorer")->GetComponent<scenetest::Target>();
  auto* k = panel->GetComponent<scenetest::Kinds>();
  ASSERT_EQ(k->onDone.calls.size(), 3u);
  // Checked before Invoke, so that the active state afterwards can only come from the event list.
  EXPECT_FALSE(panel->ActiveSelf());
  k->onDone.Invoke();
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->added, 5);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// One faulty text and the fragments its report must hold. The label is printed when a check fails,
// since all cases share one loop.
struct BrokenCase {
  const char* what;
  std::string text;
  std::vector<std::string> expected;  // each must appear in the error text
};

std::string Scene1(const std::string& objects) {
  return R"({"scene": "S", "objects": [)" + objects + "]}";
}

// Each text must yield no scene and a report that holds all its fragments. Further problems in the
// same report do not fail a case; exact counts are the next test's concern.
TEST_F(SceneLoaderTest, BrokenFilesNameTheirProblem) {
  // Built in three steps because a literal holding the NUL would be cut off there when converted
  // to a string. The first part is 12 bytes long, so the NUL has offset 12, counted from 0, and
  // column 13, counted from 1.
  std::string nul = R"({"scene": "A)";
  nul += '\0';
  nul += R"(", "objects": []})";
  // A valid object with a Target, so that in the case using it the operation name is the only
  // thing wrong.
  const std::string target = R"({"name": "T", "components": [{"type": "SceneTest.Target"}]})";
  // Places are counted in characters from 1: in the Greek case the x is at column 19, though the
  // five two-byte letters before it would make it 24 in bytes. With 300 open brackets the 257th is
  // the first beyond the limit of 256. The two large enum numbers are 2^32 + 2 and -2^32 + 2,
  // which both become 2 if cut to 32 bits, so they must be refused before any narrowing. 1e39 fits
  // a double but is past the largest float, about 3.4e38.
  const std::vector<BrokenCase> cases = {
      {"syntax error with line:column",
       "{\n  \"scene\": \"S\",\n  \"objects\": [ { \"name\": \"A\", } ]\n}",
       {"t.scene.json:3:31: JSON syntax error", "expected string literal"}},
      {"columns count characters, not bytes",
       R"({"scene": "Μενού" x})",
       {"t.scene.json:1:19: JSON syntax error"}},
      {"unterminated",
       R"({"scene": "S", "objects": [)",
       {"t.scene.json:1:28: JSON syntax error", "end of input"}},
      {"NUL byte", nul, {"t.scene.json:1:13: the file contains a NUL byte at offset 12"}},
      // The parser alone would stop at it and take the file for whole.
      {"NUL byte at the end",
       Scene1("") + std::string(1, '\0'),
       {"t.scene.json:1:30: the file contains a NUL byte at offset 29"}},
      {"nesting 300 deep",
       std::string(300, '[') + std::string(300, ']'),
       {"t.scene.json:1:257: the nesting is deeper than 256 levels"}},
      {"nesting inside strings does not count",
       R"({"scene": ")" + std::string(300, '[') + R"(", "objects": [], "x": 1})",
       {"unknown key 'x' at the top level"}},
      {"trailing content",
       R"({"scene": "S", "objects": []} {"more": 1})",
       {"t.scene.json:1:31: unexpected content after the end of the JSON value"}},
      {"not an object", "[1, 2]", {"expected a JSON object {\"scene\": NAME"}},
      {"missing scene name", R"({"objects": []})", {"missing \"scene\""}},
      {"object without name",
       Scene1(R"({"tag": "x"})"),
       {"object '(objects[0])': an object needs a \"name\""}},
      {"unknown object key",
       Scene1(R"({"name": "A", "colour": 1})"),
       {"object 'A': unknown key 'colour' (expected name, tag"}},
      {"unknown component type",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Nope"}]})"),
       {"object 'A', components[0]: unknown component type 'SceneTest.Nope'"}},
      {"ambiguous short name",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTwin"}]})"),
       {"'SceneTwin' is ambiguous (SceneTest.A.SceneTwin, SceneTest.B.SceneTwin)"}},
      {"abstract type",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Abstract"}]})"),
       {"SceneTest.Abstract cannot be added to an object (it is abstract)"}},
      {"placement as a component",
       Scene1(R"({"name": "A", "components": [{"type": "UiRect"}]})"),
       {"placement is given by its \"rect\""}},
      {"unknown field",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Target", "hitz": 1}]})"),
       {"object 'A', component SceneTest.Target: unknown field 'hitz' of SceneTest.Target (did you mean "
        "`hits`?) (fields: hits, added)"}},
      {"wrong value type",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "count": "seven"}]})"),
       {"object 'A', component SceneTest.Kinds, field 'count': expected a whole number"}},
      {"wrong enum member",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "mood": "happy"}]})"),
       {"field 'mood': expected one of calm, busy"}},
      {"bad object path",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "other": "Nowhere/B"}]})"),
       {"field 'other': no object at the path 'Nowhere/B'"}},
      {"index past the same-named children",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "other": "A[1]"}]})"),
       {"no object at the path 'A[1]'"}},
      {"reference to a component the object lacks",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "target": "A"}]})"),
       {"field 'target': the object 'A' has no component of the expected type"}},
      {"unknown operation in an event list",
       Scene1(target + R"(, {"name": "A", "components": [{"type": "SceneTest.Kinds",
                "onDone": [{"target": "T", "call": "SceneTest.Target.Jump"}]}]})"),
       {"field 'onDone': event 1: the type SceneTest.Target has no operation 'Jump'"}},
      {"event list target without the type",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds",
                "onDone": [{"target": "A", "call": "SceneTest.Target.Hit"}]}]})"),
       {"event 1: the object 'A' has no SceneTest.Target"}},
      {"escaping asset path",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "picture": "../x.png"}]})"),
       {"field 'picture': the picture path '../x.png' leaves the content folder"}},
      {"absolute asset path",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "picture": "/etc/x.png"}]})"),
       {"the picture path '/etc/x.png' is absolute"}},
      {"backslash in an asset path",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "sound": "sounds\\click.wav"}]})"),
       {"field 'sound': the sound path 'sounds\\click.wav' has a backslash"}},
      {"not a sound file name",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "sound": "a.mp3"}]})"),
       {"expected a WAV or OGG sound"}},
      {"bad rect",
       Scene1(R"({"name": "A", "rect": {"anchors": [0, 0, 1], "width": 3}})"),
       {"object 'A', rect \"anchors\": expected [minX, minY, maxX, maxY]",
        "object 'A', rect: unknown key 'width'"}},
      {"position beside a rect",
       Scene1(R"({"name": "A", "rect": {}, "position": [1, 2]})"),
       {"gives its position inside the rect"}},
      {"a repeated key names both places",
       "{\"scene\": \"T\",\n \"scene\": \"U\", \"objects\": []}",
       {"t.scene.json:2:2: the key 'scene' is given twice in one object, at 1:2 and at 2:2"}},
      {"a repeated list of objects is not dropped silently",
       R"({"scene": "S", "objects": [{"name": "A"}], "objects": []})",
       {"t.scene.json:1:44: the key 'objects' is given twice in one object, at 1:16 and at 1:44"}},
      {"keys are compared after their escapes",
       R"({"scene": "S", "objects": [{"name": "A", "n\u0061me": "B"}]})",
       {"the key 'name' is given twice in one object, at 1:29 and at 1:42"}},
      {"a repeated field deep in a component",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "count": 1,
                "pair": {"word": "a", "word": "b"}}]})"),
       {"t.scene.json:2:39: the key 'word' is given twice in one object, at 2:26 and at 2:39"}},
      {"a scale beyond the float range, as a position is",
       Scene1(R"({"name": "A", "scale": [1e300, 1, 1]})"),
       {"object 'A', \"scale\": expected [x, y, z] of numbers, got a number beyond the 32-bit float range"}},
      {"a flat scale beyond the float range",
       Scene1(R"({"name": "A", "scale": [1, -1e39]})"),
       {"object 'A', \"scale\": expected [x, y] of numbers, got a number beyond the 32-bit float range"}},
      {"a scale that is not a list",
       Scene1(R"({"name": "A", "scale": 2})"),
       {"object 'A', \"scale\": expected"}},
      {"an enum number beyond 32 bits is not truncated to a member",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "mood": 4294967298}]})"),
       {"field 'mood': expected one of calm, busy (or its number)"}},
      {"a negative enum number beyond 32 bits",
       Scene1(R"({"name": "A", "components": [{"type": "SceneTest.Kinds", "mood": -4294967294}]})"),
       {"field 'mood': expected one of calm, busy (or its number)"}},
      {"same-named siblings are told apart",
       Scene1(
           R"({"name": "P", "children": [{"name": "I"}, {"name": "I", "components": [{"type": "SceneTest.Kinds", "flag": 3}]}]})"),
       {"object 'P/I[1]', component SceneTest.Kinds, field 'flag': expected true or false"}},
  };
  // The checks in this loop are EXPECTs, so one failing case does not hide the results of those
  // after it.
  for (const auto& c : cases) {
    SceneLoadResult r = LoadSceneText(c.text, "t.scene.json");
    EXPECT_FALSE(r.scene) << c.what;
    // All problems are joined into one text, which lets a case such as the bad rect ask for two
    // separate messages.
    std::string text = Errors(r);
    for (const auto& e : c.expected)
      EXPECT_NE(text.find(e), std::string::npos) << c.what << "\n  wanted: " << e << "\n  got: " << text;
  }
}

// The six faults are an unknown key, an unknown type, a fraction for a whole number, a path to an
// object that does not exist, a word in a number list and a boolean for a number. They sit in
// different objects and components, so the loader has to carry on after each one.
TEST_F(SceneLoaderTest, EveryErrorOfAFileIsReported) {
  SceneLoadResult r = LoadSceneText(Scene1(R"({"name": "A", "size": 1, "components": [
      {"type": "SceneTest.Nope"},
      {"type": "SceneTest.Kinds", "count": 1.5, "other": "B", "numbers": [1, "x"]}]},
      {"name": "C", "children": [{"name": "D", "components": [{"type": "SceneTest.Target", "hits": true}]}]})"),
                                    "t.scene.json");
  EXPECT_FALSE(r.scene);
  // An exact count also catches follow-on errors, such as a second message caused by a component
  // that was already refused. List items are numbered from 1 in messages, so the "x" in [1, "x"]
  // is item 2, while components[0] counts from 0.
  ASSERT_EQ(r.errors.size(), 6u) << Errors(r);
  std::string text = Errors(r);
  for (const char* e : {"unknown key 'size'", "unknown component type 'SceneTest.Nope'", "field 'count'",
                        "field 'other'", "field 'numbers': item 2: expected a whole number",
                        "object 'C/D', component SceneTest.Target, field 'hits'"})
    EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
}

TEST_F(SceneLoaderTest, MissingOrUnreadablePictureIsAnAssetErrorButTheSceneLoads) {
  SceneLoadResult r = LoadSceneText(Scene1(R"({"name": "Card", "components": [
      {"type": "SceneTest.Kinds", "picture": "pictures/none.png", "pictures": ["pictures/notpng.png"],
       "sound": "sounds/none.wav"}]})"),
                                    "t.scene.json");
  ASSERT_TRUE(r.scene) << Errors(r);
  ASSERT_EQ(r.assetErrors.size(), 3u);
  EXPECT_EQ(r.assetErrors[0].file, "t.scene.json");
  EXPECT_EQ(r.assetErrors[0].object, "Card");
  EXPECT_EQ(r.assetErrors[0].component, "SceneTest.Kinds");
  EXPECT_EQ(r.assetErrors[0].field, "picture");
  EXPECT_EQ(r.assetErrors[0].message, "missing picture 'pictures/none.png'");
  EXPECT_EQ(r.assetErrors[0].Text(),
            "t.scene.json: object 'Card', component SceneTest.Kinds, field 'picture': missing picture "
            "'pictures/none.png' (line 2, column 35)");
  // The text gives "pictures" before "sound", yet the sound's error comes second. Asset errors
  // follow the order in which fields are set, which is not the order of the keys in the file.
  EXPECT_EQ(r.assetErrors[1].field, "sound");
  EXPECT_EQ(r.assetErrors[1].message, "missing sound 'sounds/none.wav'");
  // This file is there but its content is not a PNG, so it is called unreadable, while a path that
  // leads to no file is called missing.
  EXPECT_EQ(r.assetErrors[2].message, "unreadable picture 'pictures/notpng.png' (not a PNG file)");
  auto* k = r.scene->FindByPath("Card")->GetComponent<scenetest::Kinds>();
  // The field is not left null. It holds a picture named after the file, without its folder or
  // extension, so code using the field still has an object to work with.
  ASSERT_TRUE(k->picture);
  EXPECT_EQ(k->picture->name, "none");
  EXPECT_EQ(k->picture->file, "");
  ASSERT_TRUE(k->sound);
  EXPECT_EQ(k->sound->name, "none");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "the full result leaves logging to the caller";

  std::vector<std::string> errors;
  // The short form has no place for asset errors in its result: the scene is returned, the error
  // list stays empty and the problem goes to the log.
  auto scene = LoadSceneFromText(
      Scene1(R"({"name": "Card", "components": [{"type": "SceneTest.Kinds", "picture": "x.png"}]})"),
      "t.scene.json", errors);
  EXPECT_TRUE(scene);
  EXPECT_TRUE(errors.empty());
  // The log held no errors just before this call, as checked above, so the entry found here was
  // written by the short form.
  EXPECT_TRUE(Log::Contains(
      LogLevel::Error, "object 'Card', component SceneTest.Kinds, field 'picture': missing picture 'x.png'"));
}

TEST_F(SceneLoaderTest, OnlyARegularFileIsRead) {
  // A folder, a device that never ends and a missing file: each one error, nothing read forever.
  for (const char* path : {"tests/scenefile/data/good", "/dev/zero", "no-such.scene.json"}) {
    // The second argument is the name used in messages. The check below expects it at the start of
    // the error instead of the path that was opened.
    SceneLoadResult r = LoadSceneFile(path, "x.scene.json");
    EXPECT_FALSE(r.scene) << path;
    ASSERT_EQ(r.errors.size(), 1u) << path;
    // A result of 0 from rfind with position 0 means the text starts with this prefix. It stops at
    // the bracket because the cause that follows differs between the three paths.
    EXPECT_EQ(r.errors[0].Text().rfind("x.scene.json: cannot read the file (", 0), 0u) << r.errors[0].Text();
  }
}

// The short form gives plain strings, which must carry the same file, line and column as the full
// result.
TEST_F(SceneLoaderTest, ShortFormReportsErrorTexts) {
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadSceneFromText("{", "x.scene.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  // The text is a single brace, so the input ends at column 2, one past its last character.
  EXPECT_EQ(errors[0].rfind("x.scene.json:1:2: JSON syntax error", 0), 0u) << errors[0];
}

TEST_F(SceneLoaderTest, ParserMessagesQuotingInvalidUtf8StayValidText) {
  // The byte C3 announces a two-byte letter, but 28 is an ordinary opening bracket and cannot be
  // its second half, so the text is not valid UTF-8 at that point.
  SceneLoadResult r = LoadSceneText("{\"scene\": \xC3\x28}", "t.scene.json");
  ASSERT_EQ(r.errors.size(), 1u);
  // Writing a JSON string throws when it is not valid UTF-8. A message that copied the bad bytes
  // unchanged would therefore fail here, and in any caller that puts it into JSON.
  EXPECT_NO_THROW(Json(r.errors[0].message).dump());
}

// A large file: every reference resolves and the dump names each object by its indexed path. How
// fast loads and dumps are is measured by bench_engine, not here.
TEST_F(SceneLoaderTest, LargeSceneLoadsAndDumpsWithEveryReferenceResolved) {
  // This makes 200 rows and 10,000 cells, 10,200 objects in all, with the same name shared by all
  // rows and by all cells, so only indexed paths tell them apart.
  const int rows = 200, cells = 50;
  std::string text = R"({"scene": "Big", "objects": [)";
  for (int r = 0; r < rows; ++r) {
    text += (r ? "," : "") + std::string(R"({"name": "Row", "children": [)");
    for (int c = 0; c < cells; ++c) {
      // 7 shares no factor with 200, nor 13 with 50, so each cell is the target of exactly one
      // reference. Targets lie both ahead and behind: row 10 points to row 73, and row 30 to row
      // 13.
      int otherRow = (r * 7 + 3) % rows, otherCell = (c * 13 + 5) % cells;
      text += (c ? "," : "") +
              std::string(R"({"name": "Cell", "components": [{"type": "SceneTest.Kinds", "other": "Row[)") +
              std::to_string(otherRow) + "]/Cell[" + std::to_string(otherCell) + R"(]"}]})";
    }
    text += "]}";
  }
  text += "]}";
  SceneLoadResult r = LoadSceneText(text, "big.scene.json");
  // A general fault could produce a message for each of the 10,000 cells, so the printed text is
  // cut to 500 characters.
  ASSERT_TRUE(r.scene) << Errors(r).substr(0, 500);
  EXPECT_EQ(r.scene->ObjectCount(), static_cast<size_t>(rows + rows * cells));
  // The cell is reached by position and its target by path. For row 10 and cell 20 the formulas
  // give (70 + 3) % 200 = 73 and (260 + 5) % 50 = 15.
  SceneObject* cell = r.scene->Roots()[10]->Child(20);
  EXPECT_EQ(cell->GetComponent<scenetest::Kinds>()->other.get(), r.scene->FindByPath("Row[73]/Cell[15]"));

  Engine engine;
  engine.InstallScene(std::move(r.scene));
  Json d = DumpState(engine);
  // The dump lists objects in scene order, so the same positions, 10 and 20, lead to the cell
  // checked above.
  const Json& dumped = d["objects"][10]["children"][20];
  EXPECT_EQ(dumped["path"], "Row[10]/Cell[20]");
  // A reference is dumped as the path of its target, here the same text that the file gave for it.
  EXPECT_EQ(dumped["components"]["SceneTest.Kinds"]["other"], "Row[73]/Cell[15]");
}

}  // namespace
}  // namespace askisi
