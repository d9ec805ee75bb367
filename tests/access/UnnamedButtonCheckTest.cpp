// `askisi check` warns of a button a screen reader could only call "button", naming its file and
// object, and of nothing else.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentCheck.h"
#include "game/GameTypes.h"
#include "tests/storage/TempDir.h"

namespace {

TEST(UnnamedButtonCheck, WarnsOfEachButtonWithNothingToSayAndOnlyOfThose) {
  RegisterAllTypes();
  askisi::testing::TempDir dir;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // CheckContent reads it. Icon has no text and Blank has a label with empty text. Labelled is
  // inactive, yet its label still counts as a name.
  std::ofstream(dir / "CS_Names.scene.json") << R"({ "scene": "CS_Names", "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Icon", "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Blank", "components": [ { "type": "Image" }, { "type": "Button" } ],
        "children": [ { "name": "Text", "components": [ { "type": "TextLabel", "text": "" } ] } ] },
      { "name": "Named", "components": [ { "type": "Button" }, { "type": "AccessibleName", "name": "Πίσω" } ] },
      { "name": "Labelled", "active": false, "components": [ { "type": "Button" } ],
        "children": [ { "name": "Text", "components": [ { "type": "TextLabel", "text": "Παίξε" } ] } ] },
      { "name": "Card", "components": [ { "type": "Button" }, { "type": "ZRBButton" } ] },
      { "name": "Toggle", "components": [ { "type": "Button" }, { "type": "Zorbel.Types.ZRBToggleSound" } ] },
      { "name": "Field", "components": [ { "type": "TextInputField" } ] }
    ] } ] })";
  std::vector<std::string> named;
  for (const askisi::ContentProblem& p : askisi::CheckContent(dir.path(), askisi::AssetDecoder{})) {
    // Other warnings may turn up, but an error or a problem in another file fails the test. Just
    // the messages about a missing name are collected.
    EXPECT_TRUE(p.warning) << p.Text();
    EXPECT_EQ(p.file, dir / "CS_Names.scene.json") << p.Text();
    if (p.message.find("no name for a screen reader") != std::string::npos) named.push_back(p.place);
  }
  // The order is compared too, and it follows the scene. Field has no Button component but is
  // reported as well, while Card and Toggle, which have no label, are not, and neither are Named
  // and Labelled.
  EXPECT_EQ(named, (std::vector<std::string>{"object 'Canvas/Icon'", "object 'Canvas/Blank'",
                                             "object 'Canvas/Field'"}));
}

}  // namespace
