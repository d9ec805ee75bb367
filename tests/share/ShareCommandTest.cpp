// `askisi share`: the link printed for an exercise `askisi new` made opens to that exercise's data
// (never its scene file), begins with the school's address, and its PNG is the link's QR code;
// what cannot be shared is refused naming the file.
#include <png.h>

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "app/commands/AskisiApp.h"
#include "engine/storage/TextFile.h"
#include "game/authoring/ExerciseData.h"
#include "game/authoring/ExerciseScene.h"
#include "game/share/ExerciseLink.h"
#include "game/share/QrCode.h"
#include "tests/storage/TempDir.h"

namespace {

// What one run of the command gave: its exit code and the text it wrote to each stream.
struct ShareRun {
  int code;
  std::string out, err;
};

// Runs the command inside the test process with string streams in place of the terminal. The
// arguments are taken by value because the subcommand name is put in front of them.
ShareRun Share(std::vector<std::string> args) {
  args.insert(args.begin(), "share");
  std::ostringstream out, err;
  const int code = askisi::RunAskisi(args, {}, out, err);
  return {code, out.str(), err.str()};
}

// The grey pixels of a PNG file, with its side.
std::vector<uint8_t> ReadPng(const std::string& file, unsigned& side) {
  const std::string bytes = askisi::ReadAllText(file, 16 << 20);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // On failure the pixels come back empty and side is left as the caller set it. The caller starts
  // it at 0, so its check of the side fails before any pixel is looked up.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  side = image.width;
  return pixels;
}

TEST(ShareCommand, TheLinkCarriesTheExercisesDataAndThePngIsItsCode) {
  askisi::testing::TempDir dir;
  const std::string png = (dir.path() / "antitheta.png").string();
  const ShareRun r = Share({"MP_Opposites", "--content", "content", "--base",
                            "https://school.example/askisi/", "--png", png, "--title", "Αντίθετα"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.out.back(), '\n');
  // The link is the whole output but for its final newline, which must go before the text is
  // compared or drawn as a QR code.
  const std::string link = r.out.substr(0, r.out.size() - 1);
  ASSERT_EQ(link.rfind("https://school.example/askisi/#a1.", 0), 0u) << link;

  const askisi::OpenedLink opened = askisi::DecodeExerciseLink(link);
  ASSERT_TRUE(opened.data) << opened.error;
  std::string error;
  const auto scene =
      askisi::OrderedJson::parse(askisi::ReadAllText("content/matching/MP_Opposites.scene.json", 1 << 22));
  // The expected data is made from the same scene file the command read. The title is then
  // replaced, because --title has to win over the scene's own.
  auto expected = askisi::ExerciseDataFromScene(scene, error);
  ASSERT_TRUE(expected) << error;
  expected->title = "Αντίθετα";
  EXPECT_EQ(*opened.data, askisi::ExerciseDataJson(*expected));
  EXPECT_EQ(opened.data->dump().find("Zorbel"), std::string::npos) << "no component of the scene file";
  // The data must also be accepted by the exercise parser, not just equal what was packed.
  const askisi::ParsedExercise parsed = askisi::ParseExerciseData(*opened.data);
  EXPECT_TRUE(parsed.data) << parsed.error;

  unsigned side = 0;
  const std::vector<uint8_t> pixels = ReadPng(png, side);
  // Made with the default level and limit, so the module comparison holds only while the command
  // draws its code with the same settings.
  const auto code = askisi::MakeQrCode(link);
  ASSERT_TRUE(code);
  ASSERT_EQ(side, static_cast<unsigned>((code->size + 8) * 8))
      << "eight pixels a module, four modules of quiet zone";
  // Samples one pixel near the middle of each 8 × 8 square, past the four quiet modules: module
  // (0, 0) is read at pixel (4 * 8 + 4) = 36 on both axes.
  for (int y = 0; y < code->size; ++y)
    for (int x = 0; x < code->size; ++x)
      ASSERT_EQ(pixels[static_cast<size_t>((y + 4) * 8 + 4) * side + (x + 4) * 8 + 4],
                code->Dark(x, y) ? 0 : 255)
          << x << "," << y;
}

TEST(ShareCommand, WithoutABaseTheLinkLeadsNowhereUntilTheSchoolSetsOne) {
  // Here the scene is given by its file path, where the test above gives its name; both must be
  // accepted.
  const ShareRun r = Share({"content/matching/MP_Opposites.scene.json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("https://askisi.invalid/#a1.", 0), 0u) << r.out;
  // The output is handed over with its trailing newline, so decoding has to cope with one.
  const askisi::OpenedLink opened = askisi::DecodeExerciseLink(r.out);
  ASSERT_TRUE(opened.data) << opened.error;
  EXPECT_EQ(opened.data->value("title", ""), "MP_Opposites") << "the scene's name when no title is given";
}

TEST(ShareCommand, WhatCannotBeSharedIsRefusedNamingTheFile) {
  askisi::testing::TempDir dir;
  const std::string broken = (dir.path() / "broken.scene.json").string();
  // The JSON stops inside the objects array, so parsing fails at the end of the text.
  askisi::CreateText(broken, "{\"scene\": \"X\", \"objects\": [");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"a scene that is not an exercise", {"CS_StartMenu"}, "CS_StartMenu.scene.json"},
      {"a scene that is not there", {"MP_Nowhere"}, "no scene 'MP_Nowhere'"},
      {"a file that is not JSON", {broken}, "broken.scene.json"},
      {"a picture into a missing folder",
       {"MP_Opposites", "--png", (dir.path() / "missing" / "qr.png").string()},
       "missing"},
  };
  for (const Case& c : cases) {
    // Nothing may reach the output even when only the picture fails, so a script reading the link
    // never takes one from a failed run.
    const ShareRun r = Share(c.args);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_EQ(r.out, "") << c.what << ": no link printed";
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  }
  // The command must refuse a missing folder, not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
