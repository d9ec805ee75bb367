// An image's slice as scene files give it: four whole numbers of picture pixels, none negative,
// two opposite borders together no larger than the picture; anything else is a problem naming the
// file, the field and its line and column, and what was expected.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// A content folder holding the shipped button picture (256 × 128) and one scene whose only Image
// has the slice given.
class ImageSliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllTypes();
    dir = fs::temp_directory_path() / ("askisi-slice-" + std::to_string(::getpid()));
    fs::create_directories(dir / "ui");
    fs::copy_file(fs::path(ASKISI_SOURCE_DIR) / "content/common/pictures/ui/button.png",
                  dir / "ui/button.png", fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<ContentProblem> Check(const std::string& slice) {
    std::ofstream(dir / "S.scene.json")
        << "{\"scene\": \"S\", \"objects\": [\n"
           "  {\"name\": \"Card\", \"components\": [\n"
           "    {\"type\": \"Image\", \"picture\": \"ui/button.png\", \"slice\": "
        << slice << "}]}]}\n";
    return CheckContent(dir);
  }

  fs::path dir;
};

TEST_F(ImageSliceTest, AGoodSliceHasNoProblemAndReadsBack) {
  for (const char* good : {"[40, 40, 40, 40]", "[0, 0, 0, 0]", "[128, 64, 128, 64]", "[10.0, 0, 3, 1]"}) {
    auto problems = Check(good);
    EXPECT_TRUE(problems.empty()) << good << ": " << JoinProblems(problems);
  }
  // Through the registry, as scripts and the dump reach it.
  const TypeDesc* type = TypeRegistry::Get().Of<Image>();
  const FieldDesc* field = type ? type->FindField("slice") : nullptr;
  ASSERT_NE(field, nullptr);
  Image image;
  field->set(image, Json::parse("[12, 8, 10, 6]"), DefaultValueContext());
  EXPECT_EQ(image.slice, (ImageSlice{12, 8, 10, 6}));
  EXPECT_EQ(field->get(image, DefaultValueContext()), Json::parse("[12, 8, 10, 6]"));
  EXPECT_EQ(field->get(Image{}, DefaultValueContext()), Json::parse("[0, 0, 0, 0]")) << "no slice by default";
}

TEST_F(ImageSliceTest, ABadSliceIsAProblemWithItsPlaceAndWhatWasExpected) {
  const std::string shape =
      "expected [left, top, right, bottom]: four whole numbers of picture pixels, 0 or more";
  struct Case {
    const char* slice;
    std::string says;
  } cases[] = {
      {"[40, -1, 40, 40]", shape + "; top is negative (-1)"},
      {"[40, 40, 40]", shape + ", got 3 numbers"},
      {"[40, 40, 40, 40, 40]", shape + ", got 5 numbers"},
      {"40", shape + ", got 40"},
      {"[40, 40, 40, 2.5]", shape + "; bottom is 2.5"},
      {"[40, \"a\", 40, 40]", shape + "; top is \"a\""},
      {"[200, 40, 60, 40]",
       "expected left + right at most 256, the picture 'ui/button.png' being 256 × 128, got 200 + 60"},
      {"[40, 100, 40, 29]",
       "expected top + bottom at most 128, the picture 'ui/button.png' being 256 × 128, got 100 + 29"},
  };
  // Where the key "slice" is in the file Check writes.
  const std::string line3 = "    {\"type\": \"Image\", \"picture\": \"ui/button.png\", \"slice\": ";
  const std::string at = "3:" + std::to_string(line3.find("\"slice\"") + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    auto problems = Check(c.slice);
    ASSERT_EQ(problems.size(), 1u) << JoinProblems(problems);
    const ContentProblem& p = problems[0];
    EXPECT_NE(p.file.find("S.scene.json"), std::string::npos) << p.Text();
    EXPECT_EQ(p.place, "object 'Card', component Image, field 'slice'");
    EXPECT_EQ(p.at, at) << "the place of the field's key";
    EXPECT_EQ(p.message.rfind(c.says, 0), 0u) << p.message;
  }
  // Checked against the picture whichever key the file gives first.
  std::ofstream(dir / "S.scene.json")
      << R"({"scene": "S", "objects": [{"name": "Card", "components": [)"
      << R"({"type": "Image", "slice": [40, 100, 40, 29], "picture": "ui/button.png"}]}]})";
  auto problems = CheckContent(dir);
  ASSERT_EQ(problems.size(), 1u) << JoinProblems(problems);
  EXPECT_EQ(problems[0].message.rfind("expected top + bottom at most 128", 0), 0u) << problems[0].message;
}

// The keyboard's halo takes a slice of its picture too, checked the same way.
TEST_F(ImageSliceTest, TheKeyboardHalosSliceIsCheckedAgainstItsPicture) {
  auto write = [&](const char* slice) {
    std::ofstream(dir / "S.scene.json")
        << R"({"scene": "S", "objects": [{"name": "DDM", "components": [)"
        << R"({"type": "KeyboardDragDrop", "haloPicture": "ui/button.png", "haloSlice": )" << slice
        << "}]}]}";
    return CheckContent(dir);
  };
  auto good = write("[40, 40, 40, 40]");
  EXPECT_TRUE(good.empty()) << JoinProblems(good);
  auto bad = write("[40, 100, 40, 29]");
  ASSERT_EQ(bad.size(), 1u) << JoinProblems(bad);
  EXPECT_EQ(bad[0].place, "object 'DDM', component KeyboardDragDrop, field 'haloSlice'");
  EXPECT_EQ(bad[0].message.rfind("expected top + bottom at most 128", 0), 0u) << bad[0].message;
}

}  // namespace
}  // namespace askisi
