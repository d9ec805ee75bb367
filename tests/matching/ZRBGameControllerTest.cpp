// The controller's random draws and level sizes, where a scene file would hide the point: the
// shuffle's swaps, how many numbers each build draws and what the mixing does with them, and the
// clamp of the pairs per level.
#include <algorithm>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "game/matching/ZRBPairsImageText.h"
#include "game/matching/ZRBPairsSoundText.h"
#include "game/matching/ZRBPairsTextText.h"
#include "tests/matching/MatchingFixture.h"

namespace matching_test {
namespace {

using askisi::Random;
using Zorbel::Types::PairTextTextMulti;

TEST_F(MatchingTest, ShuffleSwapsEachPositionWithADrawFromTheRestOfTheList) {
  struct Case {
    int length;
    bool randomize;
  };
  for (Case k : {Case{0, true}, Case{1, true}, Case{2, true}, Case{5, true}, Case{9, true}, Case{5, false}}) {
    SCOPED_TRACE("length " + std::to_string(k.length) + (k.randomize ? " shuffled" : " in order"));
    // The forward Fisher-Yates with draws over [i, n), replayed on the same seed.
    std::vector<int> expected(static_cast<size_t>(k.length));
    std::iota(expected.begin(), expected.end(), 0);
    if (k.randomize) {
      Random::Seed(7);
      for (int i = 0; i < k.length; ++i)
        std::swap(expected[i], expected[Random::Range(i, k.length)]);
    }
    // Without a template no level is built, so the shuffle makes every draw of the start-up.
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairsTextText = TextPairs(k.length);
          p.controller->randomizePairs = k.randomize;
          p.controller->defaultButton = nullptr;
        },
        "MP_Shuffle", 7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Random::Draws(), static_cast<uint64_t>(k.randomize ? k.length : 0));
    ASSERT_EQ(c->pairsTextText.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(c->pairsTextText[i].firstText, "A" + std::to_string(expected[i])) << "position " << i;
    }
    if (k.randomize) {
      EXPECT_EQ(c->index, k.length);
    }
  }
}

TEST_F(MatchingTest, TwoPairsComeOutInBothOrdersAndTheLastDrawIsAlwaysTheLastPosition) {
  bool seen[2] = {false, false};
  for (uint64_t seed = 1; seed <= 40 && !(seen[0] && seen[1]); ++seed) {
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairsTextText = TextPairs(2);
          p.controller->randomizePairs = true;
          p.controller->defaultButton = nullptr;
        },
        "MP_Two", seed);
    seen[c->pairsTextText[0].firstText == "A1"] = true;
    EXPECT_EQ(Random::Draws(), 2u);
  }
  EXPECT_TRUE(seen[0]) << "[A, B] never kept its order";
  EXPECT_TRUE(seen[1]) << "[A, B] never became [B, A]";
}

TEST_F(MatchingTest, OnlyTheChosenListIsShuffled) {
  std::vector<askisi::PictureRef> pictures;
  for (const char* name : {"μήλο", "μπανάνα", "κεράσι", "λεμόνι", "σύκο", "αχλάδι"}) {
    auto pic = std::make_shared<askisi::Picture>();
    pic->name = name;
    pictures.push_back(pic);
  }
  std::vector<PairTextTextMulti> items;
  for (int i = 0; i < 6; ++i)
    items.push_back({"Q" + std::to_string(i), {"x", "y"}, 0});
  bool anyMoved = false;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairs = pictures;
          p.controller->pairsTextTextMulti = items;
          p.controller->randomizePairs = true;
        },
        "MP_Both", seed);
    EXPECT_EQ(c->pairsType, "ImageText");
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(c->pairsTextTextMulti[i].firstText, items[i].firstText);
    }
    for (size_t i = 0; i < pictures.size(); ++i)
      anyMoved = anyMoved || c->pairs[i] != pictures[i];
  }
  EXPECT_TRUE(anyMoved) << "the picture list was never reordered in five seeded runs";
}

// Each one-to-one build draws 2 x (slots - 1) numbers; the multiple-choice build adds 2 x (c - 1)
// per mixing of its c wrong answers, twice per item.
TEST_F(MatchingTest, EachBuildDrawsTheNumbersItsMixingNeeds) {
  struct Case {
    const char* what;
    int items;
    int choices;  // 0: a text-and-text list
    int pairsCount;
    uint64_t draws;
  };
  const Case cases[] = {
      {"6 text pairs, 4 a level: 8 slots", 6, 0, 4, 14},
      {"3 text pairs, 4 a level: still 8 slots", 3, 0, 4, 14},
      {"one pair a level: 2 slots, one pass", 5, 0, 1, 2},
      // Item 1: 0 + 2 draws (c = 0, then 2); item 2: 2 + 6 (c = 2, then 4); slots: 6.
      {"2 items of 3 choices, 2 a level", 2, 3, 2, 16},
      // 0 + 2 for the wrong answers, 2 for the two slots.
      {"1 item of 3 choices", 1, 3, 1, 4},
      {"items of one choice make no wrong answers", 4, 1, 4, 14},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairsCount = k.pairsCount;
          if (k.choices == 0) {
            p.controller->pairsTextText = TextPairs(k.items);
          } else {
            for (int i = 0; i < k.items; ++i) {
              PairTextTextMulti item{"Q" + std::to_string(i), {}, 0};
              for (int j = 0; j < k.choices; ++j)
                item.multiText.push_back("c" + std::to_string(j));
              p.controller->pairsTextTextMulti.push_back(item);
            }
          }
        },
        "MP_Draws");
    EXPECT_EQ(Random::Draws(), k.draws);
    EXPECT_EQ(c->pairsArray.size(), static_cast<size_t>(2 * k.pairsCount));
  }
}

// Replays the mixing on the build order: for j from L - 1 down to 1, the slot drawn first goes to
// the front of its group and the slot drawn second to the back.
TEST_F(MatchingTest, SiblingMixingMovesTheDrawnSlotsToTheFrontThenTheBackOfTheirOwnGroup) {
  for (uint64_t seed : {3u, 11u, 29u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> first, second;
    for (int i = 0; i < 4; ++i) {
      first.push_back("Pair" + std::to_string(i));
      second.push_back("Pair" + std::to_string(i));
    }
    std::vector<std::pair<std::vector<std::string>*, std::string>> slots;
    for (int i = 0; i < 4; ++i) {
      slots.push_back({&first, "Pair" + std::to_string(i)});
      slots.push_back({&second, "Pair" + std::to_string(i)});
    }
    auto move = [](std::vector<std::string>& group, const std::string& name, bool toFront) {
      group.erase(std::find(group.begin(), group.end(), name));
      group.insert(toFront ? group.begin() : group.end(), name);
    };
    Random::Seed(seed);
    for (int j = 7; j >= 1; --j) {
      auto& a = slots[Random::Range(0, j)];
      move(*a.first, a.second, true);
      auto& b = slots[Random::Range(0, j)];
      move(*b.first, b.second, false);
    }

    SceneParts parts;
    Start(
        [&](SceneParts& p) {
          p.controller->pairsTextText = TextPairs(6);
          parts = p;
        },
        "MP_Mix", seed);
    EXPECT_EQ(ChildNames(*parts.firstGroup), first);
    EXPECT_EQ(ChildNames(*parts.secondGroup), second);
  }
}

// The wrong choices are mixed with draws over the whole list of wrong choices, every pass: the
// order of the choices in the second group is replayed on each seed from draws over [0, count).
TEST_F(MatchingTest, WrongChoicesAreMixedWithDrawsOverTheWholeList) {
  const std::vector<std::string> choices = {"c0", "c1", "c2", "c3", "c4"};
  const int right = 2;
  std::set<std::string> seenFirst, seenLast;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Build order: the right choice, then the wrong ones in the order of the item.
    std::vector<std::string> wrong, expected = {choices[right]};
    for (int j = 0; j < static_cast<int>(choices.size()); ++j)
      if (j != right) wrong.push_back(choices[static_cast<size_t>(j)]);
    expected.insert(expected.end(), wrong.begin(), wrong.end());
    auto move = [&](const std::string& text, bool toFront) {
      expected.erase(std::find(expected.begin(), expected.end(), text));
      expected.insert(toFront ? expected.begin() : expected.end(), text);
    };
    Random::Seed(seed);
    const int count = static_cast<int>(wrong.size());
    for (int j = count - 1; j >= 1; --j) {
      move(wrong[static_cast<size_t>(Random::Range(0, count))], true);
      move(wrong[static_cast<size_t>(Random::Range(0, count))], false);
    }

    SceneParts parts;
    Start(
        [&](SceneParts& p) {
          p.controller->pairsCount = 1;
          p.controller->pairsTextTextMulti = {PairTextTextMulti{"Q", choices, right}};
          parts = p;
        },
        "MP_WrongMix", seed);
    std::vector<std::string> shown;
    for (SceneObject* b : parts.secondGroup->Children())
      if (b->ActiveSelf())
        shown.push_back(b->GetPlacement().FindChild("Text")->GetComponent<askisi::TextLabel>()->text);
    EXPECT_EQ(shown, expected);
    if (!shown.empty()) {
      seenFirst.insert(shown.front());
      seenLast.insert(shown.back());
    }
  }
  // Over the seeds every wrong choice, the last of the list included, comes to each end.
  for (size_t j = 0; j < choices.size(); ++j) {
    if (static_cast<int>(j) == right) continue;
    EXPECT_TRUE(seenFirst.count(choices[j])) << choices[j] << " never came first";
    EXPECT_TRUE(seenLast.count(choices[j])) << choices[j] << " never came last";
  }
}

TEST_F(MatchingTest, OnePairALevelDrawsZeroTwiceSoTheFirstButtonEndsLastInItsGroup) {
  SceneParts parts;
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsTextText = TextPairs(3);
        p.controller->pairsCount = 1;
        parts = p;
      },
      "MP_One");
  EXPECT_EQ(Random::Draws(), 2u);
  ASSERT_EQ(c->pairsArray.size(), 2u);
  EXPECT_EQ(c->pairsArray[0]->Owner().Parent(), parts.firstGroup);
  EXPECT_EQ(c->pairsArray[0]->GetSiblingIndex(), static_cast<int>(parts.firstGroup->Children().size()) - 1);
}

// pairsCount + pairsIncrease, held within 0 to pairsMaximum; a level never holds fewer than one pair.
TEST_F(MatchingTest, LevelUpClampsThePairsPerLevelAndALevelHoldsAtLeastOnePair) {
  struct Case {
    int32_t count, increase, maximum;
    int32_t firstLevelPairs, nextCount, secondLevelPairs;
  };
  const Case cases[] = {
      {4, 2, 8, 4, 6, 6},    // the defaults
      {8, 2, 8, 8, 8, 8},    // at the ceiling
      {4, 2, 3, 4, 3, 3},    // a maximum below the first count applies from level 2 on
      {2, 0, 8, 2, 2, 2},    // no increase
      {4, -10, 8, 4, 0, 1},  // a sum below 0 gives 0, played as one pair
      {4, 2, 0, 4, 0, 1},    // a maximum of 0, played as one pair
      {0, 2, 8, 1, 2, 2},    // a first count of 0 is played as one pair
      {-3, 0, 8, 1, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("count " + std::to_string(k.count) + ", increase " + std::to_string(k.increase) +
                 ", maximum " + std::to_string(k.maximum));
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairsTextText = TextPairs(30);
          p.controller->pairsCount = k.count;
          p.controller->pairsIncrease = k.increase;
          p.controller->pairsMaximum = k.maximum;
          p.controller->time = 100;
        },
        "MP_Clamp");
    EXPECT_EQ(c->pairsLeft, k.firstLevelPairs);
    EXPECT_EQ(c->pairsArray.size(), static_cast<size_t>(2 * k.firstLevelPairs));
    MatchLevel(*c);
    Run(0.6f);
    EXPECT_EQ(c->currentLevel, 2);
    EXPECT_EQ(c->pairsCount, k.nextCount);
    EXPECT_EQ(c->pairsLeft, k.secondLevelPairs);
    EXPECT_EQ(c->currentPair, k.firstLevelPairs + k.secondLevelPairs);
    EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 0);
  }
}

TEST_F(MatchingTest, AMultipleChoiceLevelOfPairsCountZeroHoldsOneItem) {
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsCount = 0;
        p.controller->pairsTextTextMulti = {{"1 + 1", {"2", "3"}, 0}, {"2 + 2", {"4", "5"}, 0}};
      },
      "MP_MultiZero");
  EXPECT_EQ(c->pairsLeft, 1);
  EXPECT_EQ(c->currentPair, 1);
  ASSERT_EQ(c->pairsArray.size(), 2u);
  EXPECT_EQ(c->pairsWrongList.size(), 1u);
}

// An unusable item is reported once, when the build that reaches it passes over it, and never
// takes a level's place; items after a level's last one are passed over at once, so the level-up
// sees only what can still be built.
TEST_F(MatchingTest, EachUnusableItemIsReportedOnceAndPassedOver) {
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsCount = 1;
        p.controller->pairsIncrease = 0;
        p.controller->pairsTextTextMulti = {{"bad 0", {}, 0},
                                            {"good 1", {"a", "b"}, 1},
                                            {"bad 2", {"a"}, 1},
                                            {"bad 3", {"a"}, -1},
                                            {"good 4", {"a", "b", "c"}, 2}};
      },
      "MP_Unusable");
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 3);
  for (const char* item : {"item 0 ", "item 2 ", "item 3 "})
    EXPECT_TRUE(askisi::Log::Contains(askisi::LogLevel::Error,
                                      std::string("Scene 'MP_Unusable': multiple-choice ") + item))
        << item;
  EXPECT_EQ(c->pairsLeft, 1);
  EXPECT_EQ(c->currentPair, 4);
  EXPECT_EQ(c->pairsArray[0]->Owner().name, "Pair1");

  MatchLevel(*c);
  Run(0.6f);
  EXPECT_EQ(c->currentLevel, 2);
  EXPECT_EQ(c->pairsArray[0]->Owner().name, "Pair4");
  EXPECT_EQ(c->pairsWrongList.size(), 2u);
  MatchLevel(*c);
  Run(1.2f);
  EXPECT_TRUE(c->isGameOver);
  EXPECT_TRUE(c->victoryCanvas->Owner().ActiveSelf());
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 3);
}

TEST_F(MatchingTest, AListOfOnlyUnusableItemsBuildsNothing) {
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsTextTextMulti = {{"bad 0", {}, 0}, {"bad 1", {"a"}, 3}};
      },
      "MP_AllUnusable");
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 2);
  EXPECT_EQ(c->pairsLeft, 0);
  EXPECT_EQ(c->currentPair, 2);
  EXPECT_TRUE(c->pairsWrongList.empty());
  for (auto& slot : c->pairsArray)
    EXPECT_FALSE(slot);
}

// A holder on the controller's own object replaces the controller's list when it is created, even
// with an empty list; a holder elsewhere, or the sound-and-text holder, changes nothing.
TEST_F(MatchingTest, PairHoldersReplaceTheListsOfTheControllerOnTheirOwnObject) {
  auto picture = [](const char* name) {
    auto p = std::make_shared<askisi::Picture>();
    p->name = name;
    return askisi::PictureRef(p);
  };
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsTextText = TextPairs(3);
        p.controller->pairsImageImage = {{picture("κόκκινο"), picture("φράουλα")}};
        p.controller->Owner().AddComponent<Zorbel::ZRBPairsTextText>();
        p.controller->Owner().AddComponent<Zorbel::ZRBPairsSoundText>()->pairs = {
            std::make_shared<askisi::SoundClip>()};
        // On another object: ignored.
        p.firstGroup->AddComponent<Zorbel::ZRBPairsImageText>()->pairs = {picture("μήλο")};
      },
      "MP_Holders");
  EXPECT_TRUE(c->pairsTextText.empty());
  EXPECT_TRUE(c->pairs.empty());
  EXPECT_EQ(c->pairsType, "ImageImage");

  c = Start(
      [&](SceneParts& p) {
        p.controller->pairsTextTextMulti = {{"Q", {"a"}, 0}};
        p.controller->Owner().AddComponent<Zorbel::ZRBPairsImageText>()->pairs = {picture("μήλο"),
                                                                                  picture("κεράσι")};
      },
      "MP_Holders");
  EXPECT_EQ(c->pairsType, "ImageText");
  ASSERT_EQ(c->pairs.size(), 2u);
  EXPECT_EQ(c->pairs[0]->name, "μήλο");
  EXPECT_EQ(c->pairsLeft, 2);
}

// The end screens' texts come from the settings, and with a score key the score of the finished
// game is stored for the high-score screen, at victory and at game over alike.
TEST_F(MatchingTest, EndScreensWriteTheirPrefixesAndStoreTheScoreUnderTheScoreKey) {
  struct Case {
    const char* what;
    bool victory;
    const char* scorePrefix;  // null: the defaults
    const char* scoreKey;
    const char* scoreText;
    const char* highScoreText;
  };
  const Case cases[] = {
      {"defaults, victory", true, nullptr, "", "SCORE 2", "HIGH SCORE 2"},
      {"Greek, victory", true, "ΒΑΘΜΟΙ ", "lastExerciseScore", "ΒΑΘΜΟΙ 2", "ΡΕΚΟΡ 2"},
      {"Greek, game over", false, "ΒΑΘΜΟΙ ", "lastExerciseScore", "ΒΑΘΜΟΙ 1", "ΡΕΚΟΡ 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    store.DeleteAll();
    SceneParts parts;
    ZRBGameController* c = Start(
        [&](SceneParts& p) {
          p.controller->pairsTextText = TextPairs(2);
          p.controller->pairsCount = 2;
          if (k.scorePrefix) {
            p.controller->scoreLabelPrefix = k.scorePrefix;
            p.controller->highScoreLabelPrefix = "ΡΕΚΟΡ ";
          }
          p.controller->lastScoreKey = k.scoreKey;
          parts = p;
        },
        std::string("MP_End") + (k.victory ? "V" : "G"));
    if (k.victory) {
      MatchLevel(*c);
    } else {
      Pick(*c, c->pairsArray[0].get());
      Pick(*c, c->pairsArray[1].get());
      c->timeLeft = 0.01f;
    }
    Run(1.5f);
    askisi::SceneObject* screen = k.victory ? parts.victoryCanvas : parts.gameOverCanvas;
    ASSERT_TRUE(screen->ActiveSelf());
    auto text = [&](const char* path) {
      return screen->GetPlacement().FindChild(path)->GetComponent<askisi::TextLabel>()->text;
    };
    EXPECT_EQ(text("ScoreTexts/TextScore"), k.scoreText);
    EXPECT_EQ(text("ScoreTexts/TextHighScore"), k.highScoreText);
    if (*k.scoreKey) {
      EXPECT_EQ(store.GetInt(k.scoreKey, -1), k.victory ? 2 : 1);
    } else {
      EXPECT_FALSE(store.HasKey("lastExerciseScore"));
    }
  }
}

// With a banner, every level after the first is announced for levelBannerSeconds of game time;
// without one (the default) nothing is shown.
TEST_F(MatchingTest, ALevelBannerAnnouncesEachNewLevelForAMoment) {
  askisi::SceneObject* banner = nullptr;
  ZRBGameController* c = Start([&](SceneParts& p) {
    p.controller->pairsTextText = TextPairs(6);
    p.controller->pairsCount = 1;
    p.controller->pairsIncrease = 0;
    p.controller->time = 100;
    p.controller->levelNamePrefix = "Επίπεδο";
    SceneObject* canvas = p.firstGroup->Parent();
    banner = canvas->GetScene()->Adopt(std::make_unique<SceneObject>("Banner", true), canvas);
    canvas->GetScene()
        ->Adopt(std::make_unique<SceneObject>("Text", true), banner)
        ->AddComponent<askisi::TextLabel>();
    p.controller->levelBanner = banner;
    p.controller->levelBannerSeconds = 1;
  });
  auto* label = banner->GetPlacement().FindChild("Text")->GetComponent<askisi::TextLabel>();
  EXPECT_FALSE(banner->ActiveSelf()) << "the first level is not announced";

  MatchLevel(*c);
  Run(0.5f);
  EXPECT_EQ(c->currentLevel, 2);
  EXPECT_TRUE(banner->ActiveSelf());
  EXPECT_EQ(label->text, "Επίπεδο 2");
  EXPECT_EQ(banner->GetPlacement().GetSiblingIndex(),
            static_cast<int>(banner->Parent()->Children().size()) - 1);
  Run(0.9f);
  EXPECT_TRUE(banner->ActiveSelf());
  // The pause menu stops the showing with the game's clock, and the banner goes once the game
  // resumes, though the menu hid the controller meanwhile.
  c->Pause(true);
  Run(1.0f);
  EXPECT_TRUE(banner->ActiveSelf());
  c->Unpause();
  Run(0.2f);
  EXPECT_FALSE(banner->ActiveSelf());

  // A level-up during a showing takes the banner over: it stays for the new level's full moment.
  MatchLevel(*c);
  Run(0.5f);
  EXPECT_EQ(label->text, "Επίπεδο 3");
  Run(0.2f);
  MatchLevel(*c);
  Run(0.5f);
  EXPECT_EQ(label->text, "Επίπεδο 4");
  Run(0.7f);
  EXPECT_TRUE(banner->ActiveSelf());
  Run(0.4f);
  EXPECT_FALSE(banner->ActiveSelf());
}

TEST_F(MatchingTest, WithoutASoundSourceNoSoundIsPlayed) {
  askisi::AudioSource* audio = nullptr;
  ZRBGameController* c = Start(
      [&](SceneParts& p) {
        p.controller->pairsTextText = TextPairs(2);
        p.controller->soundSelect = std::make_shared<askisi::SoundClip>();
        p.controller->soundCorrect = p.controller->soundSelect;
        // The only audio source carries another tag.
        for (SceneObject* root : p.controller->Owner().GetScene()->Roots())
          if (root->tag == "Sound") {
            root->tag = "Music";
            audio = root->GetComponent<askisi::AudioSource>();
          }
      },
      "MP_Silent");
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(c->soundSource);
  MatchLevel(*c);
  EXPECT_EQ(c->score, 2);
  EXPECT_EQ(audio->playCount, 0);
}

TEST_F(MatchingTest, PlaySoundPlaysOnlyWithATagAClipAndATaggedSource) {
  Start([](SceneParts&) {}, "MP_PlaySound");
  auto* audio = engine.FindWithTag("Sound")->GetComponent<askisi::AudioSource>();
  auto clip = std::make_shared<askisi::SoundClip>();
  clip->name = "μήλο";
  SceneObject* host = engine.CreateObject("Speaker");
  host->SetActive(false);
  auto* speaker = host->AddComponent<Zorbel::ZRBPlaySound>();
  speaker->sound = clip;
  host->SetActive(true);
  engine.RunPendingStarts();  // playOnStart is true by default
  EXPECT_EQ(audio->playCount, 1);
  EXPECT_EQ(audio->lastPlayed, "μήλο");
  speaker->PlaySound(nullptr);
  EXPECT_EQ(audio->playCount, 1);
  speaker->soundSourceTag = "";
  speaker->PlaySoundCurrent();
  EXPECT_EQ(audio->playCount, 1);
  speaker->soundSourceTag = "Nobody";
  speaker->PlaySoundCurrent();
  EXPECT_EQ(audio->playCount, 1);
  speaker->soundSourceTag = "Sound";
  speaker->PlaySoundCurrent();
  EXPECT_EQ(audio->playCount, 2);
}

}  // namespace
}  // namespace matching_test
