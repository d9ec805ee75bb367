// The learner's own exercises: kept once in the data folder, listed as buttons on «Δικές μου
// ασκήσεις», played from there, and a file changed behind the game's back held to the checks.
#include "game/authoring/UserExercises.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/TextLabel.h"
#include "game/authoring/UserExerciseList.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBLoadLevel.h"
#include "tests/storage/TempDir.h"

namespace {
namespace fs = std::filesystem;
using askisi::Json;

// Sixty of these steps make one second of game time.
constexpr float kFrame = 1.0f / 60;

// Each test gets a session of its own, opened on the list of exercises with a data folder inside a
// temporary one, so it starts with no exercises kept.
class UserExercises : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembered before the session opens with its own data folder. TearDown puts it back, so a
    // later test in the same process does not inherit a folder that belonged to this one.
    previous_ = askisi::DataDirectory();
    askisi::SessionOptions o;
    o.content = content_.string();
    o.start = "CS_MyExercises";
    o.data = (dir_.path() / "data").string();
    o.seed = 1;
    std::string error;
    // LoadStart runs only if Open succeeded, so the error printed is that of the step that failed.
    ASSERT_TRUE(session_.Open(o, error) && session_.LoadStart(error)) << error;
  }
  void TearDown() override { askisi::SetDataDirectory(previous_); }
  askisi::Engine& Engine() { return session_.GetEngine(); }
  // Steps frames until the scene in play is `scene` (at most ten seconds of them).
  bool StepUntilScene(const std::string& scene) {
    for (int i = 0; i < 600 && Engine().SceneName() != scene; ++i)
      Engine().Step(kFrame);
    // Asked again after the loop, so a scene that arrives on the very last step still counts.
    return Engine().SceneName() == scene;
  }

  const fs::path content_ = fs::path(ASKISI_SOURCE_DIR) / "content";
  // Declared before the session and therefore destroyed after it, so the session is gone before
  // its folder's owner is.
  askisi::testing::TempDir dir_;
  fs::path previous_;
  askisi::RunnerSession session_;
};

// The count and the last pair matter: the first test expects ten pairs in play and looks for
// «αριστερά» among them.
Json TenOpposites(const std::string& title) {
  Json rows = Json::array();
  const char* pairs[][2] = {{"μεγάλος", "μικρός"}, {"ψηλός", "κοντός"}, {"ζεστό", "κρύο"},
                            {"μέρα", "νύχτα"},     {"πάνω", "κάτω"},    {"ανοιχτό", "κλειστό"},
                            {"γρήγορα", "αργά"},   {"άσπρο", "μαύρο"},  {"μπροστά", "πίσω"},
                            {"αριστερά", "δεξιά"}};
  // As rows is an array, each pair is appended as a row of two cells; on an object the same call
  // would add a key and its value.
  for (auto& p : pairs)
    rows.push_back({p[0], p[1]});
  return {{"v", 1}, {"kind", "text-text"}, {"title", title}, {"rows", rows}};
}

TEST_F(UserExercises, AnExerciseOpenedTwiceIsKeptOnceAndItsButtonPlaysIt) {
  auto* list = Engine().FindComponent<UserExerciseList>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->shown, 0);
  EXPECT_TRUE(Engine().Find("Canvas/EmptyNote"));

  const askisi::AddedExercise first = askisi::AddUserExercise(TenOpposites("Αντίθετα της τάξης"), content_);
  ASSERT_TRUE(first.error.empty()) << first.error;
  // This title differs from the first only in the spaces around it, so it must be found as the
  // same exercise and give the same scene name.
  const askisi::AddedExercise again =
      askisi::AddUserExercise(TenOpposites("  Αντίθετα της τάξης "), content_);
  EXPECT_TRUE(again.existed);
  EXPECT_EQ(again.scene, first.scene);
  // The rows are the same and just the title differs, which is enough to make another exercise.
  const askisi::AddedExercise other = askisi::AddUserExercise(TenOpposites("Άλλα αντίθετα"), content_);
  ASSERT_TRUE(other.error.empty()) << other.error;
  EXPECT_NE(other.scene, first.scene);
  // Three additions leave two files, so the repeated one wrote no copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(askisi::UserExerciseFolder()), fs::directory_iterator()), 2);

  std::string error;
  // The list was loaded while the folder was still empty, so the scene is loaded again to show the
  // new buttons.
  ASSERT_TRUE(Engine().LoadSceneNow("CS_MyExercises", &error)) << error;
  EXPECT_FALSE(Engine().Find("Canvas/EmptyNote"));
  askisi::SceneObject* button = Engine().Find("Canvas/Buttons/" + first.scene);
  ASSERT_TRUE(button);
  EXPECT_FALSE(Engine().Find("Canvas/Buttons/Model"));
  auto* text = Engine().Find("Canvas/Buttons/" + first.scene + "/Text")->GetComponent<askisi::TextLabel>();
  EXPECT_EQ(text->text, "Αντίθετα της τάξης");
  ASSERT_TRUE(Engine().Find("Canvas/Buttons/" + other.scene));

  // The button's component is called directly, without a click. The change of scene may take some
  // frames, so the test steps until it has happened.
  button->GetComponent<Zorbel::ZRBLoadLevel>()->LoadLevel();
  ASSERT_TRUE(StepUntilScene(first.scene)) << Engine().SceneName();
  auto* controller = Engine().FindComponent<Zorbel::ZRBGameController>();
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->pairsTextText.size(), 10u);
  // The first words are gathered and searched instead of read by position, so the test asks
  // nothing about the order of the pairs.
  std::vector<std::string> firsts;
  for (auto& p : controller->pairsTextText)
    firsts.push_back(p.firstText);
  EXPECT_NE(std::find(firsts.begin(), firsts.end(), "αριστερά"), firsts.end());
}

TEST_F(UserExercises, AFileChangedBehindTheGamesBackIsHeldToTheChecks) {
  // No exercise has been added yet, and neither copying nor writing a file creates its folder.
  fs::create_directories(askisi::UserExerciseFolder());
  // A scene file in the place of an exercise's data, and one whose data names a file outside.
  fs::copy_file(content_ / "matching/MP_TextText.scene.json",
                askisi::UserExerciseFolder() / "MY_aaaaaaaaaaaa.json");
  // Starts from valid data and changes the kind together with the rows, so the path is what the
  // checks must stop at.
  Json outside = TenOpposites("Έξω");
  outside["kind"] = "picture-word";
  outside["rows"] = Json::array({Json::array({"common/pictures/../../../../etc/passwd.png"})});
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is read.
  std::ofstream(askisi::UserExerciseFolder() / "MY_bbbbbbbbbbbb.json") << outside.dump();
  const askisi::AddedExercise kept = askisi::AddUserExercise(TenOpposites("Σωστή"), content_);
  ASSERT_TRUE(kept.error.empty()) << kept.error;

  // The two planted files are left out of the list without spoiling it for the good one.
  const std::vector<askisi::UserExercise> listed = askisi::ListUserExercises();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].scene, kept.scene);

  // An empty message is found in any error, so for the last two names only the refusal and the
  // unchanged scene are tested.
  const struct {
    const char* scene;
    std::string message;
  } refused[] = {{"MY_aaaaaaaaaaaa", "αρχείο σκηνής"},
                 {"MY_bbbbbbbbbbbb", "δεν είναι εικόνα της βιβλιοθήκης"},
                 {"MY_../../preferences", ""},
                 {"MY_cccccccccccc", ""}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.scene);
    std::string error;
    EXPECT_FALSE(Engine().LoadSceneNow(r.scene, &error));
    EXPECT_NE(error.find(r.message), std::string::npos) << error;
    EXPECT_EQ(Engine().SceneName(), "CS_MyExercises");
  }
  // The refusals before this must not keep a good exercise from loading.
  std::string error;
  EXPECT_TRUE(Engine().LoadSceneNow(kept.scene, &error)) << error;
}

}  // namespace
