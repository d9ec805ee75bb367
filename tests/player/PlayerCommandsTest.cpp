// The teacher's and the player's commands as a person runs them: `askisi check` on the shipped
// content and on a folder of broken scene files (tests/player/broken/), and `askisi play` on a
// machine without a display.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TextForms.h"
#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace {

#ifdef ASKISI_EXE
using askisi::testing::ShellQuote;
using Result = askisi::testing::AskisiResult;

// Runs askisi with stdout and stderr kept apart.
Result RunAskisi(const std::string& args, const std::string& env = "") {
  return askisi::testing::RunAskisi(args, env, /*stderrApart=*/true);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The column (in characters, as a terminal shows them) at which `part` starts in `line`.
size_t ColumnOf(const std::string& line, const std::string& part) {
  size_t at = line.find(part);
  return at == std::string::npos ? std::string::npos : askisi::CountUtf8Chars(line.substr(0, at));
}

TEST(AskisiCheck, TheShippedContentHasNoProblems) {
  Result r = RunAskisi("check content");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("ok: ", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(AskisiCheck, BrokenSceneFilesGiveATableOfFilePlaceAndMessage) {
  struct Row {
    const char* file;
    const char* place;
    const char* message;
  };
  const std::vector<Row> expected = {
      {"tests/player/broken/BadReference.scene.json",
       "object 'EventSystem', component EventSystem, field 'firstSelected'",
       "no object at the path 'Canvas/PlayButon'"},
      {"tests/player/broken/MissingPicture.scene.json",
       "object 'Canvas/Lemon', component Image, field 'picture'", "missing picture 'pictures/λεμόνι.png'"},
      {"tests/player/broken/Syntax.scene.json", "5:18", "JSON syntax error"},
      {"tests/player/broken/UnknownField.scene.json", "object 'Canvas/Title', component TextLabel",
       "unknown field 'txt' of TextLabel"},
      {"tests/player/broken/UnknownOperation.scene.json",
       "object 'Canvas/PlayButton', component Button, field 'onClick'",
       "event 1: the type Zorbel.ZRBLoadLevel has no operation 'LoadLevl'"},
      {"tests/player/broken/UnknownType.scene.json", "object 'GameController', components[0]",
       "unknown component type 'Zorbel.ZRBGameControler'"},
  };
  Result r = RunAskisi("check tests/player/broken");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_EQ(r.err, "askisi check tests/player/broken: 6 problems\n");

  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), expected.size() + 1) << r.out;
  const std::string& header = lines[0];
  ASSERT_EQ(header.rfind("file ", 0), 0u) << header;
  size_t placeColumn = ColumnOf(header, "place"), messageColumn = ColumnOf(header, "message");
  ASSERT_NE(messageColumn, std::string::npos) << header;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string& line = lines[i + 1];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.rfind(expected[i].file, 0), 0u);
    // The columns line up under the header, Greek names included.
    EXPECT_EQ(ColumnOf(line, expected[i].place), placeColumn);
    EXPECT_EQ(ColumnOf(line, expected[i].message), messageColumn);
  }
  // The well-formed file of the same folder is not in the table.
  EXPECT_EQ(r.out.find("Good.scene.json"), std::string::npos);
}

#if ASKISI_PLAYER_TESTS
TEST(AskisiPlay, WithoutADisplayItSaysSoInOneLineAndNamesShot) {
  // What a terminal on a server shows: no X, no Wayland, no runtime directory, no driver asked for.
  askisi::testing::TempDir data;
  Result r =
      RunAskisi("play --content content --start CS_StartMenu --data " + ShellQuote(data.path().string()),
                "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("askisi shot"), std::string::npos) << lines[0];
}
#endif
#endif

}  // namespace
