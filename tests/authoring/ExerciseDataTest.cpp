// Exercise data from links and files: hostile data refused with its Greek message, texts carried as
// text, and every kind's shipped exercise read back and made again the same.
#include "game/authoring/ExerciseData.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/TextFile.h"

namespace {
namespace fs = std::filesystem;
using askisi::Json;
using askisi::OrderedJson;

// The tests read the content folder of the source tree itself, so an edit to a shipped scene can
// change their results. The same root is handed to the maker and used for the files its scenes are
// compared with.
const fs::path kContent = fs::path(ASKISI_SOURCE_DIR) / "content";

using Rows = std::vector<std::vector<Json>>;

// Rows is a typed vector of vectors for a reason: a braced list of two-string lists given straight
// to Json would be taken as an object with the first strings as keys, not as a list of rows.
Json TextText(const Rows& rows) {
  return {{"v", 1}, {"kind", "text-text"}, {"title", "Αντίθετα"}, {"rows", rows}};
}

// The kind is taken as given and the title is just one letter, enough not to be blank, so what a
// case tests lies in its rows.
Json OfKind(const char* kind, const Rows& rows) {
  return {{"v", 1}, {"kind", kind}, {"title", "Τ"}, {"rows", rows}};
}

// Works on its own copy, so the base data stays valid for the next case. An existing key is
// replaced («v» becomes 2) and a missing one is added («onClick»); a key cannot be removed this
// way.
Json With(Json j, const std::string& key, Json value) {
  j[key] = std::move(value);
  return j;
}

// Here n counts copies, not bytes. "α" takes two bytes in UTF-8, so 81 copies are 162 bytes, yet
// the refusal must speak of 81 characters: the limit is in characters.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// Valid rows for the cases whose fault lies in another field. They must not be empty, or the
// refusal for having no rows could hide the one under test.
const Rows kPairs = {{"μεγάλος", "μικρός"}, {"ψηλός", "κοντός"}};

Json Sorting(const Rows& rows) {
  return OfKind("sorting", rows);
}

// Each case must leave the parsed data empty and give an error that contains the expected
// fragment. The fragments are pieces of the messages, so the wording around them may change
// freely.
TEST(ExerciseData, HostileDataIsRefusedWithItsMessage) {
  // One row above the limit of 60. The first words run from α0 to α60, so none of them repeats and
  // the count is the fault.
  Rows manyRows;
  for (int i = 0; i < 61; ++i)
    manyRows.push_back({"α" + std::to_string(i), "β"});
  // A real scene file, so the refusal is tried on what a person might pick by mistake and not on
  // an imitation.
  const Json shippedScene =
      Json::parse(askisi::ReadAllText((kContent / "matching/MP_TextText.scene.json").string(), 1 << 20));
  // Rows and columns in the messages count from one: the line break in the first cell of the
  // second row must be reported as «Γραμμή 2, στήλη 1».
  const struct {
    const char* what;
    Json data;
    std::string message;
  } cases[] = {
      {"not an object", Json::array({1, 2}), "αντικείμενο JSON"},
      {"a scene file in disguise", shippedScene, "αρχείο σκηνής"},
      {"a scene's objects beside the data", With(TextText(kPairs), "objects", Json::array()),
       "αρχείο σκηνής"},
      {"no version",
       [] {
         // Erasing needs a copy of its own, made and returned on the spot, because With can only
         // set a key.
         Json j = TextText(kPairs);
         j.erase("v");
         return j;
       }(),
       "έκδοση («v»)"},
      {"a newer version", With(TextText(kPairs), "v", 2), "νεότερη έκδοση (2)"},
      {"an unknown field that could wire something", With(TextText(kPairs), "onClick", "Quit"),
       "άγνωστο πεδίο «onClick»"},
      {"an unknown kind", With(TextText(kPairs), "kind", "script"), "Άγνωστο είδος άσκησης «script»"},
      {"no title",
       [] {
         Json j = TextText(kPairs);
         j.erase("title");
         return j;
       }(),
       "Λείπει ο τίτλος"},
      {"a blank title", With(TextText(kPairs), "title", "   "), "τίτλος της άσκησης είναι κενός"},
      {"a title too long", With(TextText(kPairs), "title", Repeat("α", 81)), "81 χαρακτήρες· το πολύ 80"},
      {"no rows", TextText({}), "δεν έχει γραμμές"},
      {"too many rows", TextText(manyRows), "61 γραμμές· το πολύ 60"},
      {"a text too long", TextText({{"α", Repeat("β", 81)}}), "Γραμμή 1, στήλη 2 (δεύτερη λέξη): έχει 81"},
      {"a line break in a text", TextText({{"α", "β"}, {"γ\nδ", "ε"}}),
       "Γραμμή 2, στήλη 1 (πρώτη λέξη): έχει χαρακτήρα ελέγχου"},
      {"a mark that reverses the text", TextText({{"α\u202Eβ", "γ"}}), "χαρακτήρα ελέγχου ή αόρατο"},
      {"a number for a text", TextText({{"α", 3}}), "στήλη 2 (δεύτερη λέξη): πρέπει να είναι κείμενο"},
      {"an empty required cell", TextText({{"α", ""}}), "στήλη 2 (δεύτερη λέξη): είναι κενή"},
      {"a third column for a two-column kind", TextText({{"α", "β", "γ"}}), "έχει 3 στήλες"},
      {"a row that is no list", With(TextText(kPairs), "rows", Json::array({"α"})),
       "Γραμμή 1: πρέπει να είναι λίστα"},
      {"a picture out of the folder", OfKind("picture-word", {{"common/pictures/../../../etc/passwd.png"}}),
       "δεν είναι εικόνα της βιβλιοθήκης"},
      {"an absolute picture path", OfKind("picture-word", {{"/etc/passwd.png"}}),
       "δεν είναι εικόνα της βιβλιοθήκης"},
      {"a picture with backslashes", OfKind("picture-word", {{"common\\pictures\\fruit\\μήλο.png"}}),
       "δεν είναι εικόνα της βιβλιοθήκης"},
      {"a picture at an address", OfKind("picture-word", {{"https://example.com/a.png"}}),
       "δεν είναι εικόνα της βιβλιοθήκης"},
      {"a picture that is no PNG", OfKind("picture-word", {{"common/pictures/fruit/μήλο.svg"}}),
       "δεν είναι εικόνα της βιβλιοθήκης"},
      {"a sound out of its folder",
       OfKind("picture-sound", {{"common/pictures/fruit/μήλο.png", "common/sounds/./../../x.wav"}}),
       "στήλη 2 (ήχος): «common/sounds/./../../x.wav» δεν είναι ήχος"},
      {"a clock on a kind without one",
       With(Sorting({{"common/pictures/fruit/μήλο.png", "μήλο", "Φρούτα"}}), "clock", 60), "δεν έχει ρολόι"},
      {"a clock too short", With(TextText(kPairs), "clock", 5), "από 10 ως 600"},
      {"a clock as text", With(TextText(kPairs), "clock", "60"), "από 10 ως 600"},
      {"levels that shrink", With(TextText(kPairs), "levels", {{"first", 4}, {"step", 1}, {"most", 2}}),
       "μικρότερο"},
      {"levels with a field of their own",
       With(TextText(kPairs), "levels", {{"first", 1}, {"step", 1}, {"most", 2}, {"call", "x"}}),
       "δεν ξέρει το «call»"},
      {"a piece's word that is a path", Sorting({{"common/pictures/fruit/μήλο.png", "Canvas/Pieces", "Α"}}),
       "στήλη 2 (λέξη): «Canvas/Pieces»: δεν μπορεί να έχει «/»"},
      {"markup that names a path in a piece's word",
       Sorting({{"common/pictures/fruit/μήλο.png", "<b>x</b>", "Α"}}), "δεν μπορεί να έχει «/»"},
  };
  for (const auto& c : cases) {
    // All cases share the expectations below, so the trace is what tells which one failed.
    SCOPED_TRACE(c.what);
    // The parser gets the data alone, without the content folder, so the picture and sound cases
    // are about how the path is written, not about whether a file is there.
    const askisi::ParsedExercise parsed = askisi::ParseExerciseData(c.data);
    EXPECT_FALSE(parsed.data.has_value());
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

// Markup and entities in texts reach the scene byte for byte, where no label reads them as tags.
TEST(ExerciseData, MarkupInTextsStaysText) {
  // The longest text is exactly 80 characters, the most that is allowed, so it must come through
  // whole while 81 are refused above.
  const std::string bold = "<b>μεγάλος</b>", colour = "<color=#FF0000>&amp;</color>",
                    longest = Repeat("ω", 80);
  // The markup goes in as a person's data would, through the checks and then the maker, so a
  // change made to it at either step would show below.
  const askisi::MadeExercise made = askisi::MakeExerciseFromJson(
      With(TextText({{bold, colour}, {longest, "<script>x</script>"}}), "title", "<i>Τίτλος</i>"),
      "MY_Markup", kContent);
  ASSERT_TRUE(made.scene.has_value()) << made.error;
  EXPECT_EQ(made.data->title, "<i>Τίτλος</i>");
  // The made exercise is const, so every key on this path must exist: the const lookup does not
  // add a missing one. The path also relies on the first object carrying the GameController
  // overrides, and the pairs are expected in the order of the rows.
  const OrderedJson& list = (*made.scene)["objects"][0]["overrides"]["GameController"]["components"]
                                         ["Zorbel.ZRBGameController"]["pairsTextText"];
  EXPECT_EQ(list[0]["firstText"], bold);
  EXPECT_EQ(list[0]["secondText"], colour);
  EXPECT_EQ(list[1]["firstText"], longest);
  // None of its labels, nor the shared screen's, takes rich text.
  EXPECT_EQ(made.scene->dump().find("richText"), std::string::npos);
  // The shared screen is held to a looser rule than the made scene: it may mention richText, as
  // long as it does not set it to true.
  const std::string screen =
      askisi::ReadAllText((kContent / "matching/MatchingScreen.scene.json").string(), 1 << 20);
  EXPECT_EQ(screen.find("\"richText\": true"), std::string::npos);
}

// Each kind's shipped exercise, read back as data, through JSON and the checks, makes the same scene.
TEST(ExerciseData, EachShippedExerciseReadBackMakesTheSameScene) {
  // The loop follows the table of kinds, so a kind added there is tested at once and needs a
  // shipped scene that can be read back.
  for (const askisi::ExerciseKind& kind : askisi::ExerciseKinds()) {
    SCOPED_TRACE(kind.name);
    // Ordered JSON keeps the keys as the file has them, and its comparison counts their order, so
    // the equality below also holds the maker to the shipped order of keys.
    const OrderedJson shipped =
        OrderedJson::parse(askisi::ReadAllText(askisi::ShippedSceneFile(kind, kContent).string(), 1 << 20));
    std::string error;
    std::optional<askisi::ExerciseData> data = askisi::ExerciseDataFromScene(shipped, error);
    ASSERT_TRUE(data.has_value()) << error;
    EXPECT_EQ(data->kind, kind.name);
    // Data without a title, or with a blank one, is refused, so a fixed title is set here and the
    // trip does not depend on what the scene gave for it.
    data->title = "Δοκιμή";
    const Json carried = askisi::ExerciseDataJson(*data);
    // The shipped scene's own name is passed on, since the made scene could not equal the shipped
    // one under another name.
    const askisi::MadeExercise made = askisi::MakeExerciseFromJson(carried, shipped["scene"], kContent);
    ASSERT_TRUE(made.scene.has_value()) << made.error << "\n" << carried.dump();
    // Read back again, the made scene gives the same data; it is the shipped file itself, but for the
    // shipped questions, whose right answers were placed by hand rather than by the maker's rule.
    std::optional<askisi::ExerciseData> again = askisi::ExerciseDataFromScene(*made.scene, error);
    ASSERT_TRUE(again.has_value()) << error;
    // The title was set by hand above, so it is copied here too; the comparison is then about
    // everything else that the scene must carry.
    again->title = data->title;
    EXPECT_EQ(askisi::ExerciseDataJson(*again), carried);
    if (std::string(kind.name) != "choices") {
      EXPECT_EQ(*made.scene, shipped) << made.scene->dump(1);
    }
  }
}

TEST(ExerciseData, WhatTheScreenHasNoRoomForIsSaidInGreek) {
  // Each case goes over one limit only. The first has three groups but three different words; the
  // second repeats a word but stays within two groups.
  const struct {
    const char* what;
    Json data;
    std::string message;
  } cases[] = {
      {"three groups",
       Sorting({{"common/pictures/fruit/μήλο.png", "α", "Α"},
                {"common/pictures/fruit/μήλο.png", "β", "Β"},
                {"common/pictures/fruit/μήλο.png", "γ", "Γ"}}),
       "Οι ομάδες (τρίτη στήλη) είναι 3· η οθόνη έχει θέση για 2"},
      {"a word twice",
       Sorting({{"common/pictures/fruit/μήλο.png", "α", "Α"}, {"common/pictures/fruit/μήλο.png", "α", "Β"}}),
       "Γραμμή 2: η λέξη «α» υπάρχει δύο φορές"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These cases go through the maker rather than the parser alone, and a refusal must leave no
    // scene behind, just the error.
    const askisi::MadeExercise made = askisi::MakeExerciseFromJson(c.data, "MY_Full", kContent);
    EXPECT_FALSE(made.scene.has_value());
    EXPECT_NE(made.error.find(c.message), std::string::npos) << made.error;
  }
}

}  // namespace
