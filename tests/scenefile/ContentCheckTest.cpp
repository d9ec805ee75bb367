// The content checker: every problem of a folder, and nothing for sound content.
#include "engine/scenefile/ContentCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/scenefile/SceneTestTypes.h"

namespace askisi {
namespace {

using scenetest::DataDir;

// The whole list is compared, so an extra problem, a lost one or a changed order fails the test. A
// file added to the 'broken' folder needs its line here too.
TEST(ContentCheckTest, ReportsEveryProblemOfAFolder) {
  // Has to come before the check: with SceneTest.Kinds unregistered, its type could not be known
  // and the picture field behind it would not be examined.
  scenetest::RegisterSceneTestTypes();
  // Makes the error count at the end cover this check alone and not earlier tests.
  Log::Clear();
  std::string broken = (DataDir() / "broken").generic_string();
  std::vector<std::string> texts;
  for (const auto& p : CheckContent(DataDir() / "broken"))
    texts.push_back(p.Text());
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          broken + "/sub/AlsoTwice.scene.json: the scene name 'Twice' is given by both " + broken +
              "/Twice.scene.json and " + broken + "/sub/AlsoTwice.scene.json",
          broken + "/MissingPicture.scene.json: object 'Card', component SceneTest.Kinds, field 'picture': "
                   "missing picture 'pictures/none.png' (line 4, column 68)",
          broken + "/Syntax.scene.json:4:20: JSON syntax error: syntax error while parsing object key - "
                   "unexpected '}'; expected string literal",
          broken + "/UnknownType.scene.json: object 'Card', components[0]: unknown component type "
                   "'SceneTest.Nothing' (line 4, column 41)",
      }));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "the checker reports, it does not log";
  // A check must not leave its own resolver installed for later code.
  EXPECT_EQ(AssetResolver::Current(), nullptr);
}

TEST(ContentCheckTest, SoundContentHasNoProblems) {
  scenetest::RegisterSceneTestTypes();
  auto problems = CheckContent(DataDir() / "good");
  EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
}

TEST(ContentCheckTest, AMissingOrEmptyFolderIsAProblem) {
  auto problems = CheckContent(DataDir() / "no-such-folder");
  // ASSERT stops the test here, as reading problems[0] of an empty list would be undefined.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "there is no content folder here");
  // This folder exists but holds no scene files, which must be told apart from a folder that is
  // not there.
  problems = CheckContent(DataDir() / "good/pictures");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "there are no scene files (*.scene.json) here");
}

}  // namespace
}  // namespace askisi
