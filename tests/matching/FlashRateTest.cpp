// The flash of a wrong pair's right partner, on the shipped picture-and-word screen, counted frame
// by frame: at most three flashes in any second however the flash is set, at least one, and the
// card's own colour back at the end.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/Image.h"
#include "game/matching/ZRBGameController.h"
#include "tests/storage/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FlashRate : public ::testing::Test {
 protected:
  void Open() {
    previous_ = askisi::DataDirectory();
    askisi::SessionOptions o;
    o.content = std::string(ASKISI_SOURCE_DIR) + "/content";
    o.start = "MP_PictureWord";
    o.data = (dir_.path() / "data").string();
    o.seed = 1;
    std::string error;
    session_ = std::make_unique<askisi::RunnerSession>();
    ASSERT_TRUE(session_->Open(o, error) && session_->LoadStart(error)) << error;
    Steps(5);
  }
  void TearDown() override {
    session_.reset();
    askisi::SetDataDirectory(previous_);
  }
  askisi::Engine& Engine() { return session_->GetEngine(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      Engine().Step(kFrame);
  }
  // A press and a release at the element's centre, as a finger's tap.
  void Click(const std::string& path) {
    askisi::SceneObject* o = Engine().FindByPath(path);
    ASSERT_TRUE(o && o->GetUiRect()) << path;
    askisi::Rect2 r = o->GetUiRect()->WorldRect();
    Engine().input.SetMousePosition({r.x + r.width / 2, r.y + r.height / 2});
    Engine().input.SetMouseButton(0, true);
    Steps(1);
    Engine().input.SetMouseButton(0, false);
    Steps(1);
  }

  askisi::testing::TempDir dir_;
  std::filesystem::path previous_;
  std::unique_ptr<askisi::RunnerSession> session_;
};

TEST_F(FlashRate, AWrongPairsPartnerFlashesAtMostThreeTimesASecond) {
  struct Setting {
    int32_t times;
    float seconds;
  };
  for (Setting setting : {Setting{3, 1.2f}, Setting{10, 1.0f}, Setting{40, 0.5f}, Setting{2, 0.0f}}) {
    SCOPED_TRACE(std::to_string(setting.times) + " flashes in " + std::to_string(setting.seconds) + " s");
    ASSERT_NO_FATAL_FAILURE(Open());
    auto* game = Engine().FindComponent<Zorbel::ZRBGameController>();
    ASSERT_TRUE(game && game->flashRightPartner);
    game->flashTimes = setting.times;
    game->flashSeconds = setting.seconds;
    askisi::SceneObject* partner = Engine().FindByPath("Canvas/SecondGroup/Pair0");
    ASSERT_TRUE(partner);
    auto* image = partner->GetComponent<askisi::Image>();
    const askisi::Color own = askisi::Appearance::AuthoredColor(*image);
    ASSERT_NO_FATAL_FAILURE(Click("Canvas/FirstGroup/Pair0"));
    ASSERT_NO_FATAL_FAILURE(Click("Canvas/SecondGroup/Pair1"));
    ASSERT_EQ(game->mistakes, 1);
    // The frames at which the card's colour turned to the flash colour, over what may be a long
    // flash; the most such onsets within any one second.
    std::deque<int> onsets;
    size_t most = 0, all = 0;
    bool lit = askisi::Appearance::AuthoredColor(*image) == game->flashColor;
    if (lit) {
      onsets.push_back(0);
      ++all;
    }
    const int frames = static_cast<int>(60 * (setting.times * 2 * 0.25f + 2));
    for (int f = 1; f <= frames; ++f) {
      Steps(1);
      bool now = askisi::Appearance::AuthoredColor(*image) == game->flashColor;
      if (now && !lit) onsets.push_back(f), ++all;
      lit = now;
      while (!onsets.empty() && onsets.front() <= f - 60)
        onsets.pop_front();
      most = std::max(most, onsets.size());
    }
    EXPECT_GE(all, 1u) << "it flashes";
    EXPECT_LE(all, static_cast<size_t>(setting.times));
    EXPECT_LE(most, 3u) << "flashes within one second";
    EXPECT_FALSE(lit);
    EXPECT_TRUE(askisi::Appearance::AuthoredColor(*image) == own) << "its own colour is back";
  }
}

}  // namespace
