// The SDL backend's side of hostile assets: pictures too large are refused from their header
// before SDL_image sees them, the checker's full decode of pictures and sounds, and a sound that
// failed its check at load never being opened by its content-relative path.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/SdlAssetDecoder.h"
#include "engine/backend/sdl/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/scenefile/ContentCheck.h"
#include "tests/scenefile/HostileAssets.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

class AssetDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    ASSERT_TRUE(renderer_) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  askisi::testing::TempDir dir;
};

TEST_F(AssetDecodeTest, APictureTooLargeIsRefusedFromItsHeaderWithOneError) {
  // A 70-byte file claiming 60000 x 60000 pixels: decoding it would take gigabytes.
  hostile::WriteBytes(dir.path() / "huge.png", hostile::PngClaiming(60000, 60000));
  hostile::WriteBytes(dir.path() / "apple.png", hostile::ApplePng());
  PictureCache cache(renderer_);
  // Asked for at three frames, it is refused once, from the header: a decode would have taken
  // gigabytes and seconds, and then the whole test process.
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(cache.Get(dir / "huge.png").texture, nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "60000 x 60000 pixels is larger than a picture may be"));
  const PictureCache::Entry& apple = cache.Get(dir / "apple.png");
  EXPECT_NE(apple.texture, nullptr);
  EXPECT_EQ(apple.width, 4);
  EXPECT_EQ(apple.height, 3);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(AssetDecodeTest, TheFullDecodeFindsWhatTheStructureCannot) {
  const auto assets = hostile::Assets();
  AssetDecoder decoder = MakeSdlAssetDecoder();
  for (const auto& a : assets) {
    hostile::WriteBytes(dir.path() / a.path, a.bytes);
    const std::string why =
        a.path.ends_with(".png") ? decoder.picture(dir.path() / a.path) : decoder.sound(dir.path() / a.path);
    if (a.decoderRefuses) {
      EXPECT_NE(why, "") << a.what;
    } else {
      EXPECT_EQ(why, "") << a.what << " (the structure check is what refuses it)";
    }
  }
  // The good files decode.
  EXPECT_EQ(decoder.picture(scenetest::DataDir() / "good/pictures/apple.png"), "");
  EXPECT_EQ(decoder.sound(scenetest::DataDir() / "good/sounds/click.wav"), "");
  EXPECT_EQ(decoder.sound(std::filesystem::path(ASKISI_SOURCE_DIR) / "content/common/sounds/music/loop.ogg"),
            "");
}

TEST_F(AssetDecodeTest, ASoundWithoutAResolvedFileIsNeverOpenedByItsPath) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioOutput out;
  ASSERT_TRUE(out.Open()) << SDL_GetError();
  // The path names a real file relative to the working directory (the source tree), but the
  // content folder did not resolve it: nothing may play.
  SoundClip clip;
  clip.path = "content/common/sounds/effects/click.wav";
  clip.name = "click";
  ASSERT_TRUE(std::filesystem::exists(clip.path));
  EXPECT_EQ(out.Play(clip, 1, false), -1);
  out.PlayOneShot(clip, 1);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "it has no checked file"));
  out.Close();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace askisi
