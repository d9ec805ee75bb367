// Scene templates: a scene file places another file's objects, changes some of them by object
// path, and templates hold templates; a missing template, a cycle and an error inside one are
// reported naming both files.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/SceneLoader.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// Writes small scene files into a temporary content folder, loads one by name, and checks either
// the objects that come out or the wording and position of the problems reported. Each test goes
// the same way: Write puts the JSON on disk, Load reads it through a new ContentFolder, and the
// result holds a scene or a list of errors. The tests share kScreen as the template most of them
// place, and PlaceOf works out expected positions from the very text written. Files must be
// written before the load, since nothing is handed over in memory.
class SceneTemplateTest : public ::testing::Test {
 protected:
  // Runs before every test, but the registration itself happens once per process, because the
  // helper keeps a static flag and returns early afterwards.
  void SetUp() override { scenetest::RegisterSceneTestTypes(); }
  // Creates missing parent folders and replaces a file that already exists, which the table tests
  // rely on when they write E.scene.json again for each case. Binary mode keeps the bytes as
  // given, so the line and column of a problem match the string in the test. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before a load.
  void Write(const std::string& rel, const std::string& text) {
    fs::path file = dir_.path() / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Takes the scene's bare name, without folder or ending: "Screen" is found although its file
  // lies under common/. The folder object lives for this one call, so two calls share no state
  // through it; a test about repeated loads through one folder has to make its own.
  SceneLoadResult Load(const std::string& scene) {
    ContentFolder folder(dir_.path());
    return folder.Load(scene);
  }
  // The framework builds a new fixture for each test, so each one starts with its own folder and
  // sees no files of another.
  testing::TempDir dir_;
};

// A screen: a panel with a title and a button, the panel's rect placed.
const char* kScreen = R"({"scene": "Screen", "objects": [
  {"name": "Panel", "rect": {"position": [0, 0], "size": [100, 50]}, "children": [
    {"name": "Title", "components": [{"type": "SceneTest.Kinds", "text": "title", "count": 1}]},
    {"name": "Button", "active": true, "components": [{"type": "SceneTest.Target"}]}]}]})";

// Follows one object through two levels of templates. Title starts with text "title", count 1 and
// the default speed 0; Framed sets count 2 and speed 1; Exercise then sets the text and speed 3.
// The result is the outer text, count 2 and speed 3, so overrides merge field by field and do not
// replace the whole component.
TEST_F(SceneTemplateTest, TheTemplatesObjectsArePlacedWithOverridesAndNesting) {
  Write("common/Screen.scene.json", kScreen);
  // A template that places the screen and changes it, placed in turn by the exercise.
  Write("common/Framed.scene.json", R"({"scene": "Framed", "objects": [
    {"name": "Frame", "children": [{"template": "common/Screen.scene.json",
      "overrides": {"Panel/Title": {"components": {"SceneTest.Kinds": {"count": 2, "speed": 1}}}}}]}]})");
  // Override paths run through the nested template as if its objects were written in place: the
  // template entry adds no step of its own, so Screen's Panel is "Frame/Panel" here and plain
  // "Panel" inside Framed. The component is named by its short name here and by its full name in
  // Framed, and both must reach the same one.
  Write("Exercise.scene.json", R"({"scene": "Exercise", "objects": [
    {"template": "common/Framed.scene.json", "overrides": {
      "Frame/Panel": {"rect": {"position": [5, 6]}},
      "Frame/Panel/Title": {"components": {"Kinds": {"text": "Λέξεις", "speed": 3}}},
      "Frame/Panel/Button": {"active": false}}},
    {"name": "Own"}]})");
  SceneLoadResult r = Load("Exercise");
  // An assertion that stops the test, because the lines below follow the scene pointer; the joined
  // problems show why a load failed.
  ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
  // The template entry gives one root and "Own" the other, in the order of the file's list.
  ASSERT_EQ(r.scene->Roots().size(), 2u);
  SceneObject* frame = r.scene->Roots()[0];
  EXPECT_EQ(frame->name, "Frame");
  EXPECT_EQ(r.scene->Roots()[1]->name, "Own");
  SceneObject* panel = frame->Children().at(0);
  ASSERT_EQ(panel->name, "Panel");
  ASSERT_TRUE(panel->GetUiRect());
  // Only the position was overridden, so x changes from 0 to 5 while the rect's other key stays.
  EXPECT_EQ(panel->GetUiRect()->anchoredPosition.x, 5);
  EXPECT_EQ(panel->GetUiRect()->sizeDelta.x, 100);  // kept from the template
  auto* title = panel->Children().at(0)->GetComponent<scenetest::Kinds>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "Λέξεις");  // the outer override
  EXPECT_EQ(title->count, 2);        // the inner template's override
  EXPECT_EQ(title->speed, 3);        // both override it: the outer file wins
  // Button is the second child, and its "active": true in the template is turned off by the
  // outermost file.
  EXPECT_FALSE(panel->Children().at(1)->ActiveSelf());

  // The template itself is untouched for its other users.
  SceneLoadResult plain = Load("Screen");
  ASSERT_TRUE(plain.scene) << JoinProblems(plain.errors);
  EXPECT_EQ(plain.scene->Roots()[0]->Children().at(0)->GetComponent<scenetest::Kinds>()->text, "title");
}

// An override adds what the template's object lacks: components after its own, children after its
// own (a child may itself be a template), so one screen serves layouts that differ by a few parts.
TEST_F(SceneTemplateTest, AnOverrideAddsComponentsAndChildrenAfterTheTemplatesOwn) {
  Write("common/Screen.scene.json", kScreen);
  // Badge has a child called Title, the same name as a child of Panel. The two have different
  // parents, so they do not clash once Badge is placed under Panel.
  Write("common/Badge.scene.json", R"({"scene": "Badge", "objects": [{"name": "Badge", "children": [
    {"name": "Title"}]}]})");
  // The added Badge entry carries its own overrides, whose paths start at Badge's root and not at
  // Panel. The key is the name the template gives, "Badge", even though the override renames that
  // object to "Inner".
  Write("Exercise.scene.json", R"({"scene": "Exercise", "objects": [
    {"template": "common/Screen.scene.json", "overrides": {
      "Panel/Button": {"addComponents": [{"type": "SceneTest.Kinds", "text": "added", "count": 4}]},
      "Panel": {"addChildren": [{"name": "Extra"}, {"template": "common/Badge.scene.json",
        "overrides": {"Badge": {"name": "Inner"}}}]}}}]})");
  SceneLoadResult r = Load("Exercise");
  ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
  SceneObject* panel = r.scene->Roots().at(0);
  std::vector<std::string> names;
  for (SceneObject* c : panel->Children())
    names.push_back(c->name);
  // The order is part of the contract: the template's two children, then the added ones in the
  // order of the override's list, with the renamed Badge standing where its entry stood.
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Button", "Extra", "Inner"}));
  SceneObject* button = panel->Children().at(1);
  // Guards the look at the last two components below. The count is a lower bound and the positions
  // are taken from the end, so the test does not depend on what else the object may hold in front.
  ASSERT_GE(button->Components().size(), 2u);
  // The template's own come first, the added one last.
  EXPECT_TRUE(button->Components().end()[-2]->As<scenetest::Target>());
  EXPECT_TRUE(button->Components().back()->As<scenetest::Kinds>());
  // Button has no Kinds in the template, so the one found here can only be the added one.
  auto* kinds = button->GetComponent<scenetest::Kinds>();
  ASSERT_TRUE(kinds);
  EXPECT_EQ(kinds->text, "added");
  EXPECT_EQ(kinds->count, 4);
  // Child 3 is the renamed Badge; its own child came along with it, so renaming the root leaves
  // what is below it alone.
  EXPECT_EQ(panel->Children().at(3)->Children().at(0)->name, "Title");

  // The template's file is not changed by what one user adds.
  SceneLoadResult plain = Load("Screen");
  ASSERT_TRUE(plain.scene) << JoinProblems(plain.errors);
  EXPECT_EQ(plain.scene->Roots()[0]->Children().size(), 2u);
  EXPECT_FALSE(plain.scene->Roots()[0]->Children().at(1)->GetComponent<scenetest::Kinds>());

  // Additions handed on into a nested template join the nested entry's own, after them.
  Write("common/Framed.scene.json", R"({"scene": "Framed", "objects": [
    {"name": "Frame", "children": [{"template": "common/Screen.scene.json",
      "overrides": {"Panel": {"addChildren": [{"name": "FromFramed"}]}}}]}]})");
  // Both files add a child to the same Panel: Framed at its nested entry, Outer from one level
  // further out by the longer path.
  Write("Outer.scene.json", R"({"scene": "Outer", "objects": [{"template": "common/Framed.scene.json",
    "overrides": {"Frame/Panel": {"addChildren": [{"name": "FromOuter"}]}}}]})");
  SceneLoadResult outer = Load("Outer");
  ASSERT_TRUE(outer.scene) << JoinProblems(outer.errors);
  names.clear();
  // The first root is Frame and its first child is Panel, whose children are the ones listed.
  for (SceneObject* c : outer.scene->Roots().at(0)->Children().at(0)->Children())
    names.push_back(c->name);
  // Additions pile up from the inside out: Screen's own two, then Framed's, then Outer's. Neither
  // list replaces the other.
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Button", "FromFramed", "FromOuter"}));
}

// Every load reads the files again, templates included: a saved template shows in the scenes that
// place it at their next load, as a saved scene file does.
TEST_F(SceneTemplateTest, ASavedTemplateShowsAtItsUsersNextLoad) {
  Write("common/Screen.scene.json", kScreen);
  Write("User.scene.json", R"({"scene": "User", "objects": [{"template": "common/Screen.scene.json"}]})");
  // One folder object serves both loads on purpose of the check: anything it kept from the first
  // load would show as the old text in the second.
  ContentFolder folder(dir_.path());
  SceneLoadResult first = folder.Load("User");
  ASSERT_TRUE(first.scene) << JoinProblems(first.errors);
  std::string changed = kScreen;
  // Seven is the length of "title" with its two quotes. The search is case-sensitive, so it passes
  // over the object's name "Title" and hits the text value.
  changed.replace(changed.find("\"title\""), 7, "\"saved\"");
  Write("common/Screen.scene.json", changed);
  SceneLoadResult second = folder.Load("User");
  ASSERT_TRUE(second.scene) << JoinProblems(second.errors);
  EXPECT_EQ(second.scene->Roots()[0]->Children().at(0)->GetComponent<scenetest::Kinds>()->text, "saved");
}

// Each case is one entry placed in E.scene.json, together with the fragments its joined problems
// must contain. Fragments leave room for other wording around them, and a case may ask for
// several: the one with two wrong lists wants both messages, so the first mistake must not hide
// the second.
TEST_F(SceneTemplateTest, BrokenTemplatesNameBothFiles) {
  Write("common/Screen.scene.json", kScreen);
  // The unknown key "cont" starts at column 60 of the second line, which is the 2:60 expected
  // below. Changing the spacing of this text moves that number.
  Write("common/Bad.scene.json", R"({"scene": "Bad", "objects": [
  {"name": "X", "components": [{"type": "SceneTest.Kinds", "cont": 1}]}]})");
  Write("common/Unnamed.scene.json", R"({"scene": "U", "objects": [
  {"name": "P", "children": [{"tag": "x"}]}]})");
  // A and B place each other. Loading E goes E, A, B and then A again, and the message must print
  // that whole chain with the repeated file at its end.
  Write("common/A.scene.json", R"({"scene": "A", "objects": [{"template": "common/B.scene.json"}]})");
  Write("common/B.scene.json", R"({"scene": "B", "objects": [{"template": "common/A.scene.json"}]})");
  struct Case {
    const char* what;
    std::string entry;
    std::vector<std::string> wanted;
  };
  // Written with forward slashes, the form in which the messages give paths.
  const std::string root = dir_.path().generic_string();
  // The positions of the placing entry are worked out by hand from the one-line text built in the
  // loop: what stands before the entry is 27 characters, its brace is column 28, and the
  // "template" key column 29, hence 1:29. In the Host case the entry is the second child, so its
  // key is at 1:77 and the place says children[1].
  const std::vector<Case> cases = {
      {"a missing template",
       R"({"template": "common/Screeen.scene.json"})",
       {"cannot read the template 'common/Screeen.scene.json'",
        "(did you mean `common/Screen.scene.json`?)"}},
      {"an error inside a template",
       R"({"template": "common/Bad.scene.json"})",
       {"E.scene.json: object 'X', component SceneTest.Kinds: unknown field 'cont'",
        "(in the template " + root + "/common/Bad.scene.json at 2:60, placed by " + root +
            "/E.scene.json at 1:29)"}},
      {"a cycle",
       R"({"template": "common/A.scene.json"})",
       {"the template " + root + "/common/A.scene.json holds itself: " + root + "/E.scene.json -> " + root +
        "/common/A.scene.json -> " + root + "/common/B.scene.json -> " + root + "/common/A.scene.json"}},
      {"an override of no object",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Titel": {}}})",
       {"has no object 'Panel/Titel' to override"}},
      {"an override of no component",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Title": {"components": {"Image": {}}}}})",
       {"the object 'Panel/Title' of the template " + root +
        "/common/Screen.scene.json has no component Image"}},
      {"additions that are not lists",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {"addChildren": {"name": "X"}},
          "Panel/Title": {"addComponents": "Image"}}})",
       {"\"addChildren\" of an override is a list of objects, got an object",
        "\"addComponents\" of an override is a list of components, got a text"}},
      {"an unnamed object inside a template placed among children",
       R"({"name": "Host", "children": [{"name": "Mine"}, {"template": "common/Unnamed.scene.json"}]})",
       {"E.scene.json: object 'Host/P/(objects[0].children[1].template.objects[0].children[0])': an object "
        "needs a \"name\" (in the template " +
        root + "/common/Unnamed.scene.json at 2:30, placed by " + root + "/E.scene.json at 1:77)"}},
      {"an added component with an unknown field",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Button": {"addComponents": [
          {"type": "SceneTest.Kinds", "cont": 1}]}}})",
       {"unknown field 'cont'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("E.scene.json", R"({"scene": "E", "objects": [)" + c.entry + "]}");
    SceneLoadResult r = Load("E");
    // Does not stop the test, so the messages are still compared when a scene comes back
    // unexpectedly.
    EXPECT_FALSE(r.scene);
    std::string text = JoinProblems(r.errors);
    for (const std::string& w : c.wanted)
      EXPECT_NE(text.find(w), std::string::npos) << "wanted: " << w << "\n  got: " << text;
  }
}

// The line:column (both from 1) where `marker` starts in an ASCII text.
std::string PlaceOf(const std::string& text, const std::string& marker) {
  // The marker must occur exactly once, or the position could belong to another place in the text;
  // the next checks report a marker that is missing or repeated.
  size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  EXPECT_EQ(text.find(marker, at + 1), std::string::npos) << "not unique: " << marker;
  // Counts the line breaks before the marker. For the text of two lines "ab" and "cd" with marker
  // "d", the offset is 4 and one break comes before it, so the line is 2.
  size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
  size_t lineStart = text.rfind('\n', at);
  // Measures from the first character after the last line break, or from the start of the text
  // when there is none. In the same example the break is at offset 2, the line starts at 3, and 4
  // - 3 + 1 gives column 2.
  size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
  return std::to_string(line) + ":" + std::to_string(column);
}

// What an override writes is checked where it is written: a problem inside an added component or
// child, or in a value an override sets, names the file and line:column of the override's own key,
// however deep the template it reaches.
TEST_F(SceneTemplateTest, AProblemInAnOverrideNamesTheOverridesOwnKey) {
  Write("common/Screen.scene.json", kScreen);
  // Framed already overrides Title and adds a child to Panel. The cases that reach through it
  // therefore have their overrides merged with existing ones, and a problem must still be traced
  // to the file that wrote the wrong key.
  Write("common/Framed.scene.json", R"({"scene": "Framed", "objects": [
    {"name": "Frame", "children": [{"template": "common/Screen.scene.json",
      "overrides": {"Panel/Title": {"components": {"SceneTest.Kinds": {"count": 2}}},
                    "Panel": {"addChildren": [{"name": "Own"}]}}}]}]})");
  // The middle template's own override is wrong: the problem is in its text.
  const std::string framedBad = R"({"scene": "FramedBad", "objects": [
    {"name": "Frame", "children": [{"template": "common/Screen.scene.json",
      "overrides": {"Panel": {"addComponents": [{"type": "SceneTest.Kinds", "speeed": 1}]}}}]}]})";
  // The string is kept in a variable because the last case looks up the position of its misspelt
  // key with PlaceOf.
  Write("common/FramedBad.scene.json", framedBad);
  Write("common/Bad.scene.json", R"({"scene": "Bad", "objects": [
  {"name": "X", "components": [{"type": "SceneTest.Kinds", "cont": 1}]}]})");
  const std::string root = dir_.path().generic_string();
  const std::string screen = root + "/common/Screen.scene.json", exercise = root + "/E.scene.json";
  // Names the template whose object is finally changed. The cases that go through Framed expect
  // this same ending, so the message gives Screen and not the template in between.
  const std::string inScreen = " (in an override of the template " + screen + ")";
  struct Case {
    const char* what;
    std::string entry;
    std::string marker;  // where in the entry the problem is ("" when it is in another file)
    std::string text;    // how the message starts
    std::string in;      // and how it ends: the templates
  };
  // In most cases the wrong key is in E itself and the marker finds it. In the last two the wrong
  // key is in another file, so the marker is empty and the position stands in the message's
  // ending: 2:28 is the "template" key on the second line of that entry, and 1:29 the one right
  // after the opening of E.
  const std::vector<Case> cases = {
      {"an added component's unknown field",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Button": {
          "addComponents": [{"type": "SceneTest.Kinds",
            "cont": 1}]}}})",
       R"("cont")", "unknown field 'cont' of SceneTest.Kinds (did you mean `count`?)", inScreen},
      {"an added component's bad value",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Button": {
          "addComponents": [{"type": "SceneTest.Target"}, {"type": "SceneTest.Kinds", "text": "t",
            "count": "many"}]}}})",
       R"("count")", "expected a whole number", inScreen},
      {"an added component's unknown type",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {
          "addComponents": [
            {"type": "SceneTest.Kind"}]}}})",
       R"("type": "SceneTest.Kind")", "unknown component type 'SceneTest.Kind'", inScreen},
      {"an added child's unknown key",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {
          "addChildren": [{"name": "Extra",
            "colour": 1}]}}})",
       R"("colour")", "unknown key 'colour'", inScreen},
      {"a component inside an added child",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {
          "addChildren": [{"name": "Extra", "children": [{"name": "Deep", "components": [
            {"type": "SceneTest.Kinds", "speed": "fast"}]}]}]}}})",
       R"("speed")", "expected a number", inScreen},
      {"a field overridden by object path",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Title": {
          "components": {"Kinds": {"text": "ok",
            "count": true}}}}})",
       R"("count")", "expected a whole number", inScreen},
      {"a rect key overridden",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {
          "rect": {"sise": [1, 2]}}}})",
       R"("sise")", "unknown key 'sise' (did you mean `size`?)", inScreen},
      {"an object key overridden",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel/Button": {
          "active": 3}}})",
       R"("active")", "\"active\" must be true or false, got a number", inScreen},
      {"an addition handed on into a nested template",
       R"({"template": "common/Framed.scene.json", "overrides": {"Frame/Panel/Button": {
          "addComponents": [{"type": "SceneTest.Kinds", "cont": 1}]}}})",
       R"("cont")", "unknown field 'cont'", inScreen},
      {"a field handed on beside the nested entry's own",
       R"({"template": "common/Framed.scene.json", "overrides": {"Frame/Panel/Title": {
          "components": {"SceneTest.Kinds": {"speed": "fast"}}}}})",
       R"("speed")", "expected a number", inScreen},
      {"an addition beside the nested entry's own additions",
       R"({"template": "common/Framed.scene.json", "overrides": {"Frame/Panel": {
          "addChildren": [{"name": "Late", "colour": 1}]}}})",
       R"("colour")", "unknown key 'colour'", inScreen},
      {"an added child that is a template with a problem inside",
       R"({"template": "common/Screen.scene.json", "overrides": {"Panel": {
          "addChildren": [{"template": "common/Bad.scene.json"}]}}})",
       "", "unknown field 'cont'",
       " (in the template " + root + "/common/Bad.scene.json at 2:60, placed by " + exercise + " at 2:28)"},
      {"a problem in the middle template's own override", R"({"template": "common/FramedBad.scene.json"})",
       "", "unknown field 'speeed'",
       " (in the template " + root + "/common/FramedBad.scene.json at " + PlaceOf(framedBad, R"("speeed")") +
           ", placed by " + exercise + " at 1:29, in an override of the template " + screen + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same string is written to disk and searched for the marker, so the expected position
    // always includes the part in front of the entry.
    const std::string text = R"({"scene": "E", "objects": [)" + c.entry + "]}";
    Write("E.scene.json", text);
    SceneLoadResult r = Load("E");
    EXPECT_FALSE(r.scene);
    // Exactly one problem: the mistake is not reported again at each template it passes through,
    // and the other broken files lying in the folder add nothing while E does not place them.
    ASSERT_EQ(r.errors.size(), 1u) << JoinProblems(r.errors);
    const ContentProblem& p = r.errors[0];
    // The problem belongs to the scene being loaded even when its cause is in a template; the
    // template's file is then named in the message.
    EXPECT_EQ(p.file, exercise);
    // An empty position goes with a cause outside E, as E has no key of its own to point at.
    EXPECT_EQ(p.at, c.marker.empty() ? "" : PlaceOf(text, c.marker)) << p.Text();
    EXPECT_EQ(p.message.substr(0, c.text.size()), c.text) << p.message;
    // The sizes are unsigned, so a message shorter than the ending would make the subtraction
    // below wrap around and substr throw.
    ASSERT_GE(p.message.size(), c.in.size());
    EXPECT_EQ(p.message.substr(p.message.size() - c.in.size()), c.in) << p.message;
  }
}

// A template is a scene file of the content folder, as the scenes themselves and the assets are:
// its path may not climb out or start at the root, and once every symbolic link is followed it
// must still be inside. A file outside is never read, so nothing of it shows in a message or the
// scene, and `check` says the same as a load.
TEST_F(SceneTemplateTest, ATemplateOutsideTheContentFolderIsRefusedAndNeverRead) {
  Write("common/Screen.scene.json", kScreen);
  testing::TempDir outside;
  // A valid scene outside, which would load if anything let it through.
  const std::string secret = R"({"scene": "Secret", "objects": [{"name": "OutsideSecret"}]})";
  std::ofstream(outside.path() / "Secret.scene.json") << secret;
  fs::create_directories(outside.path() / "folder");
  std::ofstream(outside.path() / "folder/Secret.scene.json") << secret;
  // Here the folder is the link and the file in it an ordinary one, so looking at the last part of
  // the path alone would not notice it; the next links are files themselves.
  fs::create_directory_symlink(outside.path() / "folder", dir_.path() / "linked");
  fs::create_symlink(outside.path() / "Secret.scene.json", dir_.path() / "Linked.scene.json");
  fs::create_symlink("/etc/passwd", dir_.path() / "Passwd.scene.json");
  fs::create_symlink("/proc/self/environ", dir_.path() / "Environ.scene.json");
  fs::create_directories(dir_.path() / "inner");
  // A relative link is resolved from the folder that holds it, here inner/, so it leads to
  // common/Screen.scene.json within the content folder. This is the case that must load: being a
  // link is no reason to refuse.
  fs::create_symlink("../common/Screen.scene.json", dir_.path() / "inner/Alias.scene.json");
  // The content folder's neighbour, which ".." reaches.
  const fs::path neighbour = dir_.path().parent_path() / (dir_.path().filename().string() + "-neighbour");
  fs::create_directories(neighbour);
  std::ofstream(neighbour / "Secret.scene.json") << secret;
  // One step up from the content folder and down into its neighbour. The file exists and holds a
  // valid scene, so the refusal cannot come from a missing file.
  const std::string up = "../" + neighbour.filename().string() + "/Secret.scene.json";
  struct Case {
    const char* what;
    std::string path;
    std::string wanted;  // "" when it loads
  };
  // Starts with the quote that closes the path, since each case puts its own path in front.
  const std::string outsideByLink = "' leads outside the content folder (through a symbolic link)";
  const std::vector<Case> cases = {
      {"a linked folder", "linked/Secret.scene.json",
       "the template path 'linked/Secret.scene.json" + outsideByLink},
      {"a linked file", "Linked.scene.json", "the template path 'Linked.scene.json" + outsideByLink},
      {"a link to /etc/passwd", "Passwd.scene.json", "the template path 'Passwd.scene.json" + outsideByLink},
      {"a link to /proc/self/environ", "Environ.scene.json",
       "the template path 'Environ.scene.json" + outsideByLink},
      {"a path that climbs out", up,
       "the template path '" + up + "' leaves the content folder ('..' is not allowed)"},
      {"an absolute path", (outside.path() / "Secret.scene.json").string(),
       "the template path '" + (outside.path() / "Secret.scene.json").string() +
           "' is absolute: write it relative to the content folder"},
      {"a folder", "common", "the template path 'common' does not name a file"},
      {"a link that stays inside", "inner/Alias.scene.json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path goes through Json so that it is quoted and escaped as a JSON string. The line break
    // puts the "template" key on the second line, which PlaceOf takes into account.
    const std::string text = R"({"scene": "E", "objects": [{"name": "Host", "children": [
      {"template": )" + Json(c.path).dump() +
                             "}]}]}";
    Write("E.scene.json", text);
    SceneLoadResult r = Load("E");
    // The link that stays inside gives Screen's Panel as the child of Host; the checks for a
    // refusal are skipped.
    if (c.wanted.empty()) {
      ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
      EXPECT_EQ(r.scene->Roots()[0]->Children().at(0)->name, "Panel");
      continue;
    }
    EXPECT_FALSE(r.scene);
    ASSERT_EQ(r.errors.size(), 1u) << JoinProblems(r.errors);
    const ContentProblem& p = r.errors[0];
    EXPECT_EQ(p.file, dir_.path().generic_string() + "/E.scene.json");
    EXPECT_EQ(p.place, "object 'Host', objects[0].children[0]");
    EXPECT_EQ(p.at, PlaceOf(text, R"("template")"));
    // Compared as a whole and not by fragments, so nothing can be appended to the message, such as
    // a piece of the file or a parse error from it.
    EXPECT_EQ(p.message, c.wanted);
    // The check goes over the whole content folder and may list more than this one problem, so its
    // text is searched for the wanted message.
    std::vector<ContentProblem> checked = CheckContent(dir_.path());
    const std::string all = JoinProblems(checked);
    EXPECT_NE(all.find(c.wanted), std::string::npos) << all;
    // This name occurs only in the files outside, so finding it would mean one of them had been
    // read. The next line does the same for /etc/passwd, where the root user's entry begins with
    // "root:".
    EXPECT_EQ(all.find("OutsideSecret"), std::string::npos) << all;
    EXPECT_EQ(all.find("root:"), std::string::npos) << all;
  }
  // The neighbour was made beside the temporary folder and not in it, so it has to be removed
  // separately.
  fs::remove_all(neighbour);
}

// Templates that each place the next several times would place millions of objects: a scene may
// nest templates so deep and place so many through them, and is refused with one error past that.
TEST_F(SceneTemplateTest, WhatTemplatesPlaceIsLimitedInDepthAndInAll) {
  // Level k places level k+1 `fanOut` times; the last level is one object.
  auto writeLevels = [&](const std::string& name, int levels, int fanOut) {
    // Writes the files name0 to name(levels - 1), each with one object "L" whose children are
    // fanOut entries for the next file. With a fan-out of 2, level 0 places level 1 twice, level 1
    // places level 2 twice, and so on, so the files stay small while the objects multiply.
    for (int k = 0; k < levels; ++k) {
      std::string entries;
      for (int i = 0; i < fanOut; ++i)
        entries += std::string(i ? ", " : "") + R"({"template": ")" + name + std::to_string(k + 1) +
                   R"(.scene.json"})";
      Write(name + std::to_string(k) + ".scene.json", R"({"scene": ")" + name + std::to_string(k) +
                                                          R"(", "objects": [{"name": "L", "children": [)" +
                                                          entries + "]}]}");
    }
    // The last file places nothing, which ends the chain: for 6 levels that is name6, reached
    // through six nested templates from name0.
    Write(name + std::to_string(levels) + ".scene.json",
          R"({"scene": ")" + name + std::to_string(levels) + R"(", "objects": [{"name": "Leaf"}]})");
  };
  struct Case {
    const char* what;
    std::string name;
    int levels, fanOut;
    std::string wanted;  // "" when it loads
  };
  // Both limits come from the loader's constants, so the expected texts follow when a limit is
  // changed.
  const std::string many = "the templates of this scene place more than " +
                           std::to_string(kMaxPlacedByTemplates) + " objects and template entries in all";
  // The two large cases meet different limits. Twice goes 30 deep and is expected to fail on
  // depth, not on its 2^30 leaves. Tens is only 6 deep but would make 1 + 10 + ... + 1,000,000 =
  // 1,111,111 objects, so it must fail on the total.
  const std::vector<Case> cases = {
      {"as deep as allowed", "Deep", static_cast<int>(kMaxTemplateDepth), 1, ""},
      {"one level deeper", "Deeper", static_cast<int>(kMaxTemplateDepth) + 1, 1,
       "templates may be nested " + std::to_string(kMaxTemplateDepth) + " deep at most"},
      {"twice at each of 30 levels", "Twice", 30, 2,
       "templates may be nested " + std::to_string(kMaxTemplateDepth) + " deep at most"},
      {"ten times at each of 6 levels", "Tens", 6, 10, many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeLevels(c.name, c.levels, c.fanOut);
    // Level 0 is the scene itself and not a template, so a case with n levels nests exactly n
    // templates.
    SceneLoadResult r = Load(c.name + "0");
    if (c.wanted.empty()) {
      ASSERT_TRUE(r.scene) << JoinProblems(r.errors);
      // With a fan-out of 1 there is one "L" for each level and the single Leaf at the end, which
      // gives the depth plus one.
      EXPECT_EQ(r.scene->ObjectCount(), kMaxTemplateDepth + 1);
      continue;
    }
    EXPECT_FALSE(r.scene);
    // One error however many branches run into the limit. The output is cut to 2000 characters so
    // that a failure here does not flood the log.
    ASSERT_EQ(r.errors.size(), 1u) << JoinProblems(r.errors).substr(0, 2000);
    EXPECT_NE(r.errors[0].message.find(c.wanted), std::string::npos) << r.errors[0].Text();
    // The file named is the scene that was loaded, not the template at which the limit was
    // reached.
    EXPECT_EQ(r.errors[0].file, (dir_.path() / (c.name + "0.scene.json")).generic_string());
  }
}

}  // namespace
}  // namespace askisi
