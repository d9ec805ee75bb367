// ZRBToggleSound: the stored volume, the audio source's volume and the button's tint move together.
#include "game/matching/ZRBToggleSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "tests/navigation-and-sound/ServicesFixture.h"

namespace services_test {
namespace {

using askisi::AudioSource;
using askisi::Color;
using askisi::Image;
using askisi::SceneObject;
using Zorbel::Types::ZRBToggleSound;

// One scene holds a toggle button and, if wanted, a tagged sound source. The helpers read the
// three values that must agree: the source's volume, the stored preference and the image's alpha.
class ZRBToggleSoundTest : public ServicesTest {
 protected:
  ZRBToggleSoundTest() {
    // withSound and sceneVolume are read when the scene is built, so tests change them before
    // Start.
    scenes.Define("Menu", [this](askisi::Scene& s) {
      if (withSound) {
        auto* source = Root(s, "Sound", "Sound")->AddComponent<AudioSource>();
        source->volume = sceneVolume;
        source->clip = std::make_shared<askisi::SoundClip>(askisi::SoundClip{"tick", "", "", 0});
      }
      SceneObject* button = Root(s, "Toggle");
      auto* image = button->AddComponent<Image>();
      // Three different colour parts, so a swapped or lost one shows. The alpha of 0.8 is neither
      // of the tint levels 1 and 0.5, so a copied material alpha would show too.
      image->materialColor = {0.2f, 0.4f, 0.6f, 0.8f};
      button->AddComponent<ZRBToggleSound>();
    });
  }
  ZRBToggleSound* Toggle() { return Find<ZRBToggleSound>("Toggle"); }
  float Alpha() { return Find<Image>("Toggle")->color.a; }
  float Volume() { return Find<AudioSource>("Sound")->volume; }
  // The default of -1 marks a volume that was never stored.
  float Stored() { return store.GetFloat("SoundVolume", -1); }

  bool withSound = true;
  float sceneVolume = 1.0f;
};

TEST_F(ZRBToggleSoundTest, TogglingGoesFromOneToZeroAndBackWithStoreVolumeAndTint) {
  store.SetFloat("SoundVolume", 1);
  Start("Menu");
  EXPECT_EQ(Volume(), 1.0f);
  EXPECT_EQ(Alpha(), 1.0f);
  Toggle()->ToggleSound();
  EXPECT_EQ(Volume(), 0.0f);
  EXPECT_EQ(Stored(), 0.0f);
  EXPECT_EQ(Alpha(), 0.5f);
  // The tint keeps the material's red, green and blue.
  EXPECT_EQ(Find<Image>("Toggle")->color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
  Toggle()->ToggleSound();
  EXPECT_EQ(Volume(), 1.0f);
  EXPECT_EQ(Stored(), 1.0f);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(askisi::Log::Entries().size(), 0u);
}

TEST_F(ZRBToggleSoundTest, TheStoredVolumeIsRestoredInTheNextSceneThatHasAToggle) {
  Start("Menu");
  Toggle()->ToggleSound();
  // The rebuilt scene's source starts at volume 1 again, so the 0 found below can only have come
  // from the store.
  Start("Menu");
  EXPECT_EQ(Toggle()->currentState, 0.0f);
  EXPECT_EQ(Volume(), 0.0f);
  EXPECT_EQ(Alpha(), 0.5f);
}

TEST_F(ZRBToggleSoundTest, OnTheFirstRunTheScenesOwnVolumeBecomesTheStoredValue) {
  sceneVolume = 0.7f;
  Start("Menu");
  EXPECT_EQ(Stored(), 0.7f);
  EXPECT_EQ(Volume(), 0.7f);
  // Only a volume of exactly 1 gives full alpha; 0.7 is audible but still shown dimmed.
  EXPECT_EQ(Alpha(), 0.5f);
}

TEST_F(ZRBToggleSoundTest, AStoredVolumeEqualToNeitherLevelIsAppliedDimmedAndTheNextToggleTurnsItOn) {
  store.SetFloat("SoundVolume", 0.3f);
  Start("Menu");
  EXPECT_EQ(Volume(), 0.3f);
  EXPECT_EQ(Stored(), 0.3f);
  EXPECT_EQ(Alpha(), 0.5f);
  // From 0.3 the toggle goes to 1, not 0: any value other than full counts as off.
  Toggle()->ToggleSound();
  EXPECT_EQ(Volume(), 1.0f);
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(ZRBToggleSoundTest, WithoutASoundObjectTheVolumeIsStillStoredAndShown) {
  withSound = false;
  store.SetFloat("SoundVolume", 0);
  Start("Menu");
  // The missing source leaves soundObject null, yet the toggle still moves the stored value from 0
  // to 1 and the alpha from 0.5 to 1.
  EXPECT_EQ(Toggle()->soundObject.get(), nullptr);
  EXPECT_EQ(Alpha(), 0.5f);
  Toggle()->StartSound();  // nothing to start
  Toggle()->ToggleSound();
  EXPECT_EQ(Stored(), 1.0f);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(askisi::Log::Entries().size(), 0u);
}

TEST_F(ZRBToggleSoundTest, StartSoundPlaysTheSourcesOwnClip) {
  Start("Menu");
  Toggle()->StartSound();
  EXPECT_TRUE(Find<AudioSource>("Sound")->playing);
  // The scene gave the source the clip "tick", so this name shows that its own clip was played.
  EXPECT_EQ(Find<AudioSource>("Sound")->lastPlayed, "tick");
}

}  // namespace
}  // namespace services_test
