// ZRBGameController: start-up, the two-pick protocol, the clock and the level sequence, the frame
// step with cursor and pause, the shuffles and the level builders.
#include "game/matching/ZRBGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBPlaySound.h"

namespace Zorbel {
namespace {

using askisi::Engine;
using askisi::SceneObject;

// The template's parts are looked up among the direct children only, by exact name.
SceneObject* DirectChild(const SceneObject& o, const std::string& name) {
  for (SceneObject* c : o.Children())
    if (c->name == name) return c;
  return nullptr;
}

template <class C>
C* ChildComponent(const SceneObject& o, const std::string& name) {
  SceneObject* c = DirectChild(o, name);
  return c ? c->GetComponent<C>() : nullptr;
}

void SetLabel(const SceneObject& button, const std::string& child, bool on, const std::string* text) {
  if (auto* label = ChildComponent<askisi::TextLabel>(button, child)) {
    label->enabled = on;
    if (text) label->text = *text;
  }
}

void SetText2(const SceneObject& button, const std::string& text) {
  if (auto* label = ChildComponent<askisi::TextLabel>(button, "Text2")) label->text = text;
}

askisi::Image* PictureOf(const SceneObject& button) {
  return ChildComponent<askisi::Image>(button, "Image");
}

void SoundIconOff(const SceneObject& button) {
  if (auto* icon = ChildComponent<askisi::Image>(button, "SoundIcon")) icon->enabled = false;
}

std::string PairName(int32_t k) {
  return "Pair" + askisi::FormatInt(k);
}

void PlayState(askisi::Placement& button, const std::string& state) {
  if (auto* animator = button.GetComponent<askisi::Animator>()) animator->Play(state);
}

const char* const kWrongAnswerName = "XWrongAnswerX";

}  // namespace

// ---------------------------------------------------------------- start-up

void ZRBGameController::OnStart() {
  Engine& engine = Engine::Current();
  engine.input.multiTouchEnabled = false;
  eventSystem = askisi::EventSystem::Current();

  if (gameOverCanvas) gameOverCanvas->Owner().SetActive(false);
  if (victoryCanvas) victoryCanvas->Owner().SetActive(false);
  if (pauseCanvas) pauseCanvas->Owner().SetActive(false);

  if (SceneObject* o = engine.Find("ScoreText")) scoreText = o->GetComponent<askisi::TextLabel>();
  UpdateScore();
  if (SceneObject* o = engine.Find("LevelText")) levelText = o->GetComponent<askisi::TextLabel>();

  highScore = askisi::PreferenceStore::Current().GetFloat(HighScoreKey(), 0.0f);

  if (SceneObject* icon = engine.Find("TimerIcon")) {
    timerIcon = icon;
    if (SceneObject* bar = engine.Find("TimerIcon/Bar")) timerBar = bar->GetComponent<askisi::Image>();
    if (SceneObject* text = engine.Find("TimerIcon/Text"))
      timerText = text->GetComponent<askisi::TextLabel>();
  }
  if (SceneObject* c = engine.Find("Cursor")) {
    cursor = c->GetUiRect();
    c->SetActive(false);
  }

  timeLeft = time;
  if (SceneObject* s = engine.FindWithTag(soundSourceTag)) soundSource = s;

  // The lists are tested in this fixed order, which is not their declaration order.
  if (!pairs.empty()) {
    pairsType = "ImageText";
    if (randomizePairs) pairs = ShuffleSpritePairs(pairs);
    UpdateLevel();
  } else if (!pairsTextText.empty()) {
    pairsType = "TextText";
    if (randomizePairs) pairsTextText = ShuffleTextTextPairs(pairsTextText);
    UpdateLevelTextText();
  } else if (!pairsImageSound.empty()) {
    pairsType = "ImageSound";
    if (randomizePairs) pairsImageSound = ShuffleImageSoundPairs(pairsImageSound);
    UpdateLevelImageSound();
  } else if (!pairsImageImage.empty()) {
    pairsType = "ImageImage";
    if (randomizePairs) pairsImageImage = ShuffleImageImagePairs(pairsImageImage);
    UpdateLevelImageImage();
  } else if (!pairsTextTextMulti.empty()) {
    pairsType = "TextTextMulti";
    if (randomizePairs) pairsTextTextMulti = ShuffleTextTextMultiPairs(pairsTextTextMulti);
    UpdateLevelTextTextMulti();
  }
}

std::string ZRBGameController::HighScoreKey() const {
  return Engine::Current().SceneName() + "HighScore";
}

void ZRBGameController::PlayClip(const askisi::SoundClipRef& clip) {
  if (!soundSource || !clip) return;
  if (auto* audio = soundSource->GetComponent<askisi::AudioSource>()) audio->PlayOneShot(clip);
}

// ---------------------------------------------------------------- selection, matching and score

void ZRBGameController::SelectObject(askisi::Ref<askisi::Placement> selectedObject) {
  if (!selectedObject) return;
  askisi::Placement& picked = *selectedObject;
  bool animated = picked.GetComponent<askisi::Animator>() != nullptr;

  if (firstOfPair) {
    if (animated) PlayState(picked, "PairSelect");
    firstObject = selectedObject;
    firstOfPair = false;
    if (soundSource) {
      PlayClip(soundSelect);
      if (auto* sound = picked.GetComponent<ZRBPlaySound>()) sound->PlaySoundCurrent();
    }
    // Picture buttons of a picture-and-sound level open only for the second pick.
    if (pairsType == "ImageSound" && firstGroup) {
      for (SceneObject* child : firstGroup->Owner().Children()) {
        auto* flag = child->GetComponent<ZRBButton>();
        if (flag && flag->isActive)
          if (auto* button = child->GetComponent<askisi::Button>()) button->interactable = true;
      }
    }
    return;
  }

  askisi::Placement* first = firstObject.get();
  if (first == &picked) {
    if (animated) {
      // Played through both references, which are the same button.
      PlayState(*first, "PairIdle");
      PlayState(picked, "PairIdle");
    }
  } else if (first && first->Owner().name == picked.Owner().name && first->Owner().name != kWrongAnswerName &&
             picked.Owner().name != kWrongAnswerName) {
    if (animated) {
      PlayState(*first, "PairCorrect");
      PlayState(picked, "PairCorrect");
      if (auto* flag = first->GetComponent<ZRBButton>()) flag->isActive = false;
      if (auto* flag = picked.GetComponent<ZRBButton>()) flag->isActive = false;
    }
    score = score + 1;
    UpdateScore();
    for (askisi::Placement* p : {first, &picked}) {
      if (auto* button = p->GetComponent<askisi::Button>()) {
        button->interactable = false;
        button->onClick.RemoveAllListeners();
      }
    }
    PlayClip(soundCorrect);
    pairsLeft = pairsLeft - 1;
    if (pairsLeft <= 0) LevelUp(0.5f);
  } else {
    if (animated) {
      if (first) PlayState(*first, "PairWrong");
      PlayState(picked, "PairWrong");
    }
    PlayClip(soundWrong);
  }

  firstOfPair = true;
  if (pairsType == "ImageSound" && firstGroup) {
    for (SceneObject* child : firstGroup->Owner().Children())
      if (auto* button = child->GetComponent<askisi::Button>()) button->interactable = false;
  }
  // The last interactable answer in sibling order keeps the selection, for key and pad players.
  if (eventSystem && secondGroup) {
    for (SceneObject* child : secondGroup->Owner().Children()) {
      auto* button = child->GetComponent<askisi::Button>();
      if (button && button->interactable) eventSystem->SetSelected(child);
    }
  }
}

void ZRBGameController::UpdateScore() {
  if (!scoreText) return;
  scoreText->text = askisi::FormatInt(static_cast<int32_t>(std::ceil(scoreCount)));
}

// ---------------------------------------------------------------- clock, level-up and end of game

void ZRBGameController::UpdateTime() {
  if (!timerIcon) return;
  if (timerBar) {
    float share = timeLeft / time;
    // A clock of 0 seconds would give no number at all; its bar reads as empty.
    if (std::isnan(share)) share = 0;
    timerBar->fillAmount = std::clamp(share, 0.0f, 1.0f);
  }
  // nearbyint rounds halves to the even neighbour (the default rounding mode).
  if (timerText) timerText->text = askisi::FormatInt(static_cast<int32_t>(std::nearbyint(timeLeft)));
  if (timeLeft <= 0) {
    GameOver(0.5f);
    if (auto* animation = timerIcon->GetComponent<askisi::LegacyAnimation>()) animation->Play();
    PlayClip(soundTimeUp);
  }
}

size_t ZRBGameController::ListInPlayLength() const {
  if (pairsType == "ImageText") return pairs.size();
  if (pairsType == "TextText") return pairsTextText.size();
  if (pairsType == "TextTextMulti") return pairsTextTextMulti.size();
  if (pairsType == "ImageSound") return pairsImageSound.size();
  if (pairsType == "ImageImage") return pairsImageImage.size();
  return 0;
}

void ZRBGameController::RunLevelBuilder() {
  if (pairsType == "ImageText")
    UpdateLevel();
  else if (pairsType == "TextText")
    UpdateLevelTextText();
  else if (pairsType == "TextTextMulti")
    UpdateLevelTextTextMulti();
  else if (pairsType == "ImageSound")
    UpdateLevelImageSound();
  else if (pairsType == "ImageImage")
    UpdateLevelImageImage();
}

// The three routines outlive the controller's own hiding by Pause(true): at time scale 0 they
// stand still anyway, and the game would be stranded if a pause during their wait ended them.
askisi::TimedRoutine ZRBGameController::LevelUp(float delay) {
  co_await askisi::SurviveHiding{};
  co_await askisi::WaitSeconds{delay};
  // The clock may have run out during the wait; the game-over screen then stands alone.
  if (isGameOver) co_return;

  for (auto& button : pairsArray)
    if (button) button->Owner().SetActive(false);
  pairsArray = {};
  for (auto& wrong : pairsWrongList)
    if (wrong) Engine::Current().Destroy(&wrong->Owner());
  pairsWrongList.clear();

  // Only the list in play decides: a longer list of another kind must not build empty levels.
  if (static_cast<size_t>(currentPair) < ListInPlayLength()) {
    currentLevel = currentLevel + 1;
    int32_t next = pairsCount + pairsIncrease;
    if (next < 0) next = 0;
    if (next > pairsMaximum) next = pairsMaximum;
    pairsCount = next;
    PlayClip(soundLevelUp);
    RunLevelBuilder();
    timeLeft = timeLeft + timeBonus;
    UpdateTime();
  } else {
    Victory(0.5f);
  }
}

askisi::TimedRoutine ZRBGameController::GameOver(float delay) {
  co_await askisi::SurviveHiding{};
  isGameOver = true;
  co_await askisi::WaitSeconds{delay};
  if (!gameOverCanvas) co_return;
  gameOverCanvas->Owner().SetActive(true);
  ShowEndScores(*gameOverCanvas);
  PlayClip(soundGameOver);
}

askisi::TimedRoutine ZRBGameController::Victory(float delay) {
  co_await askisi::SurviveHiding{};
  isGameOver = true;
  co_await askisi::WaitSeconds{delay};
  if (!victoryCanvas) co_return;
  victoryCanvas->Owner().SetActive(true);
  // Like the game-over screen: the high score is kept even when a label is missing.
  ShowEndScores(*victoryCanvas);
  PlayClip(soundVictory);
}

void ZRBGameController::ShowEndScores(askisi::Placement& canvas) {
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = "SCORE " + askisi::FormatFloat(score);
  // An equal score is not a new best.
  if (score > highScore) {
    highScore = score;
    askisi::PreferenceStore::Current().SetFloat(HighScoreKey(), score);
  }
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextHighScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = "HIGH SCORE " + askisi::FormatFloat(highScore);
}

void ZRBGameController::Restart() {
  Engine& engine = Engine::Current();
  engine.LoadScene(engine.SceneName());
}

void ZRBGameController::MainMenu() {
  Engine::Current().LoadScene(mainMenuLevelName);
}

// ---------------------------------------------------------------- frame step and pause

void ZRBGameController::OnUpdate() {
  Engine& engine = Engine::Current();
  const askisi::Input& input = engine.input;
  float delta = engine.clock.deltaTime;

  if (scoreCount < score) {
    float share = std::clamp(delta * 10.0f, 0.0f, 1.0f);
    scoreCount = scoreCount + (score - scoreCount) * share;
    UpdateScore();
  }

  if (isGameOver) {
    if (input.GetButtonDown(confirmButton)) Restart();
    if (input.GetButtonDown(pauseButton)) MainMenu();
    return;
  }

  if (cursor) {
    SceneObject& c = cursor->Owner();
    if (input.GetAxis("Horizontal") != 0 || input.GetAxis("Vertical") != 0) c.SetActive(true);
    if (input.GetAxisRaw("Mouse X") != 0 || input.GetAxisRaw("Mouse Y") != 0 || input.GetMouseButtonDown(0) ||
        input.TouchCount() > 0)
      c.SetActive(false);
    if (eventSystem)
      if (SceneObject* selected = eventSystem->Selected())
        cursor->SetWorldPosition(selected->GetPlacement().WorldPosition());
  }

  if (timeLeft > 0) timeLeft = timeLeft - delta;
  UpdateTime();

  if (input.GetButtonDown(pauseButton)) {
    if (isPaused)
      Unpause();
    else
      Pause(true);
  }
}

void ZRBGameController::Pause(bool showMenu) {
  isPaused = true;
  Engine::Current().clock.timeScale = 0;
  if (eventSystem) buttonBeforePause = eventSystem->Selected();
  if (showMenu) {
    if (pauseCanvas) pauseCanvas->Owner().SetActive(true);
    Owner().SetActive(false);
  }
}

void ZRBGameController::Unpause() {
  isPaused = false;
  Engine::Current().clock.timeScale = 1;
  if (pauseCanvas) pauseCanvas->Owner().SetActive(false);
  Owner().SetActive(true);
  if (eventSystem) eventSystem->SetSelected(buttonBeforePause.get());
}

// ---------------------------------------------------------------- shuffles

template <class T>
std::vector<T>& ZRBGameController::ShuffleList(std::vector<T>& list) {
  index = 0;
  const int32_t n = static_cast<int32_t>(list.size());
  while (index < n) {
    T kept = list[index];
    int32_t r = askisi::Random::Range(index, n);
    list[index] = list[r];
    list[r] = kept;
    index = index + 1;
  }
  return list;
}

std::vector<askisi::PictureRef>& ZRBGameController::ShuffleSpritePairs(
    std::vector<askisi::PictureRef>& list) {
  return ShuffleList(list);
}
std::vector<Types::PairTextText>& ZRBGameController::ShuffleTextTextPairs(
    std::vector<Types::PairTextText>& list) {
  return ShuffleList(list);
}
std::vector<Types::PairImageSound>& ZRBGameController::ShuffleImageSoundPairs(
    std::vector<Types::PairImageSound>& list) {
  return ShuffleList(list);
}
std::vector<Types::PairImageImage>& ZRBGameController::ShuffleImageImagePairs(
    std::vector<Types::PairImageImage>& list) {
  return ShuffleList(list);
}
std::vector<Types::PairTextTextMulti>& ZRBGameController::ShuffleTextTextMultiPairs(
    std::vector<Types::PairTextTextMulti>& list) {
  return ShuffleList(list);
}

// ---------------------------------------------------------------- level builders

void ZRBGameController::WriteLevelLabel() {
  if (levelText) levelText->text = levelNamePrefix + " " + askisi::FormatInt(currentLevel);
}

int32_t ZRBGameController::LevelSize() const {
  return pairsCount < 1 ? 1 : pairsCount;
}

SceneObject* ZRBGameController::CloneTemplate() {
  SceneObject* clone = Engine::Current().Instantiate(defaultButton->Owner(), nullptr);
  if (auto* button = clone->GetComponent<askisi::Button>()) {
    askisi::Ref<ZRBGameController> self(this);
    askisi::Ref<askisi::Placement> placement(&clone->GetPlacement());
    button->onClick.AddListener([self, placement] {
      if (self) self->SelectObject(placement);
    });
  }
  return clone;
}

void ZRBGameController::PlaceInGroup(SceneObject& button, const askisi::Ref<askisi::UiRect>& group) {
  if (!group) return;
  button.SetParent(&group->Owner(), true);
  askisi::Placement& p = button.GetPlacement();
  p.localScale = defaultButton->localScale;
  p.SetWorldPosition(defaultButton->WorldPosition());
}

// Two draws per pass over [0, j): the first moves a button to the front of its group, the second
// to the back. The pass j = L draws nothing, so the last slot is never drawn.
void ZRBGameController::MixSiblings() {
  const int32_t length = static_cast<int32_t>(pairsArray.size());
  for (int32_t j = length; j >= 1; --j) {
    if (j >= length) continue;
    int32_t r1 = askisi::Random::Range(0, j);
    if (pairsArray[r1]) pairsArray[r1]->SetAsFirstSibling();
    int32_t r2 = askisi::Random::Range(0, j);
    if (pairsArray[r2]) pairsArray[r2]->SetAsLastSibling();
  }
}

// Like MixSiblings, but every draw ranges over the whole list.
void ZRBGameController::MixWrongAnswers() {
  const int32_t count = static_cast<int32_t>(pairsWrongList.size());
  for (int32_t j = count; j >= 1; --j) {
    if (j >= count) continue;
    int32_t r1 = askisi::Random::Range(0, count);
    if (pairsWrongList[r1]) pairsWrongList[r1]->SetAsFirstSibling();
    int32_t r2 = askisi::Random::Range(0, count);
    if (pairsWrongList[r2]) pairsWrongList[r2]->SetAsLastSibling();
  }
}

void ZRBGameController::BuildOneToOneLevel(size_t listLength, const FillButton& fillFirst,
                                           const FillButton& fillSecond) {
  WriteLevelLabel();
  if (!defaultButton || listLength == 0) return;
  defaultButton->Owner().SetActive(false);

  const int32_t start = currentPair;
  const int32_t count = LevelSize();
  pairsArray.assign(static_cast<size_t>(2 * count), {});
  index = currentPair;
  size_t slot = 0;
  while (index < static_cast<int32_t>(listLength)) {
    SceneObject* clone = CloneTemplate();
    if (firstOfPair) {
      PlaceInGroup(*clone, firstGroup);
      fillFirst(*clone);
      index = index - 1;
      firstOfPair = false;
    } else {
      PlaceInGroup(*clone, secondGroup);
      fillSecond(*clone);
      currentPair = currentPair + 1;
      pairsLeft = pairsLeft + 1;
      firstOfPair = true;
    }
    clone->SetActive(true);
    if (eventSystem) eventSystem->SetSelected(clone);
    pairsArray[slot] = &clone->GetPlacement();
    if (currentPair >= start + count) break;
    index = index + 1;
    slot = slot + 1;
  }
  firstOfPair = true;
  MixSiblings();
}

void ZRBGameController::UpdateLevel() {
  BuildOneToOneLevel(
      pairs.size(),
      [this](SceneObject& b) {
        if (auto* own = b.GetComponent<askisi::Image>()) own->enabled = true;
        SetLabel(b, "Text", false, nullptr);
        SetText2(b, "Text1");
        if (auto* image = PictureOf(b)) image->picture = pairs[index];
        b.name = PairName(index);
      },
      [this](SceneObject& b) {
        if (auto* image = PictureOf(b)) image->enabled = false;
        const std::string word = pairs[index] ? pairs[index]->name : std::string();
        SetLabel(b, "Text", true, &word);
        SetText2(b, "Text2");
        b.name = PairName(index);
      });
}

void ZRBGameController::UpdateLevelTextText() {
  BuildOneToOneLevel(
      pairsTextText.size(),
      [this](SceneObject& b) {
        const Types::PairTextText& pair = pairsTextText[index];
        if (auto* image = PictureOf(b)) image->enabled = false;
        SetLabel(b, "Text", true, &pair.firstText);
        SetText2(b, pair.firstText);
        b.name = PairName(index);
      },
      [this](SceneObject& b) {
        const Types::PairTextText& pair = pairsTextText[index];
        if (auto* image = PictureOf(b)) image->enabled = false;
        SetLabel(b, "Text", true, &pair.secondText);
        SetText2(b, pair.firstText);
        b.name = PairName(index);
      });
}

void ZRBGameController::UpdateLevelImageSound() {
  BuildOneToOneLevel(
      pairsImageSound.size(),
      [this](SceneObject& b) {
        const Types::PairImageSound& pair = pairsImageSound[index];
        SetLabel(b, "Text", false, nullptr);
        if (auto* image = PictureOf(b)) {
          image->enabled = true;
          image->picture = pair.image;
        }
        b.name = PairName(index);
        SoundIconOff(b);
        if (auto* button = b.GetComponent<askisi::Button>()) button->interactable = false;
      },
      [this](SceneObject& b) {
        const Types::PairImageSound& pair = pairsImageSound[index];
        SetLabel(b, "Text", false, nullptr);
        if (auto* image = PictureOf(b)) {
          image->enabled = false;
          image->picture = pair.image;
        }
        b.name = PairName(index);
        if (auto* sound = b.GetComponent<ZRBPlaySound>()) sound->sound = pair.sound;
      });
}

void ZRBGameController::UpdateLevelImageImage() {
  BuildOneToOneLevel(
      pairsImageImage.size(),
      [this](SceneObject& b) {
        const Types::PairImageImage& pair = pairsImageImage[index];
        SetLabel(b, "Text", false, nullptr);
        if (auto* image = PictureOf(b)) {
          image->enabled = true;
          image->picture = pair.firstImage;
        }
        b.name = PairName(index);
        SoundIconOff(b);
      },
      [this](SceneObject& b) {
        const Types::PairImageImage& pair = pairsImageImage[index];
        SetLabel(b, "Text", false, nullptr);
        if (auto* image = PictureOf(b)) {
          image->enabled = true;
          image->picture = pair.secondImage;
        }
        b.name = PairName(index);
        SoundIconOff(b);
      });
}

int32_t ZRBGameController::SkipUnusableItems() {
  int32_t skipped = 0;
  const int32_t length = static_cast<int32_t>(pairsTextTextMulti.size());
  while (currentPair < length) {
    const Types::PairTextTextMulti& item = pairsTextTextMulti[currentPair];
    if (item.correctAnswer >= 0 && item.correctAnswer < static_cast<int32_t>(item.multiText.size())) break;
    askisi::Log::Error("Scene '" + Engine::Current().SceneName() + "': multiple-choice item " +
                       askisi::FormatInt(currentPair) + " (\"" + item.firstText +
                       "\") has no choice at its correctAnswer " + askisi::FormatInt(item.correctAnswer) +
                       " and is skipped.");
    currentPair = currentPair + 1;
    skipped = skipped + 1;
  }
  return skipped;
}

void ZRBGameController::UpdateLevelTextTextMulti() {
  WriteLevelLabel();
  if (!defaultButton || pairsTextTextMulti.empty()) return;
  defaultButton->Owner().SetActive(false);

  int32_t start = currentPair;
  const int32_t count = LevelSize();
  pairsArray.assign(static_cast<size_t>(2 * count), {});
  index = currentPair;
  size_t slot = 0;
  const int32_t length = static_cast<int32_t>(pairsTextTextMulti.size());
  while (index < length) {
    if (firstOfPair) {
      // An unusable item is passed over before its prompt, so it takes no place in the level.
      start = start + SkipUnusableItems();
      index = currentPair;
      if (index >= length) break;
    }
    const Types::PairTextTextMulti& item = pairsTextTextMulti[index];
    SceneObject* main = CloneTemplate();
    if (firstOfPair) {
      PlaceInGroup(*main, firstGroup);
      if (auto* image = PictureOf(*main)) image->enabled = false;
      SetLabel(*main, "Text", true, &item.firstText);
      SetText2(*main, item.firstText);
      main->name = PairName(index);
      index = index - 1;
      firstOfPair = false;
    } else {
      PlaceInGroup(*main, secondGroup);
      if (auto* image = PictureOf(*main)) image->enabled = false;
      SetLabel(*main, "Text", true, &item.multiText[item.correctAnswer]);
      SetText2(*main, item.firstText);
      main->name = PairName(index);
      currentPair = currentPair + 1;
      pairsLeft = pairsLeft + 1;
      firstOfPair = true;
      for (size_t j = 0; j < item.multiText.size(); ++j) {
        if (static_cast<int32_t>(j) == item.correctAnswer) continue;
        SceneObject* wrong = CloneTemplate();
        PlaceInGroup(*wrong, secondGroup);
        if (auto* image = PictureOf(*wrong)) image->enabled = false;
        SetLabel(*wrong, "Text", true, &item.multiText[j]);
        SetText2(*wrong, item.firstText);
        wrong->name = kWrongAnswerName;
        wrong->SetActive(true);
        pairsWrongList.emplace_back(&wrong->GetPlacement());
      }
    }
    MixWrongAnswers();
    main->SetActive(true);
    if (eventSystem) eventSystem->SetSelected(main);
    pairsArray[slot] = &main->GetPlacement();
    if (currentPair >= start + count) break;
    index = index + 1;
    slot = slot + 1;
  }
  firstOfPair = true;
  // Unusable items right after the level's last one are passed over now, so that the level-up's
  // test for more levels sees only items that can be built.
  SkipUnusableItems();
  MixSiblings();
}

// ---------------------------------------------------------------- registration

void ZRBGameController::Describe(askisi::TypeDescriber<ZRBGameController>& d) {
  d.Field("eventSystem", &ZRBGameController::eventSystem)
      .Field("pairsType", &ZRBGameController::pairsType)
      .Field("pairs", &ZRBGameController::pairs)
      .Field("pairsTextText", &ZRBGameController::pairsTextText)
      .Field("pairsTextTextMulti", &ZRBGameController::pairsTextTextMulti)
      .Field("pairsImageSound", &ZRBGameController::pairsImageSound)
      .Field("pairsImageImage", &ZRBGameController::pairsImageImage)
      .Field("defaultButton", &ZRBGameController::defaultButton)
      .Field("firstGroup", &ZRBGameController::firstGroup)
      .Field("secondGroup", &ZRBGameController::secondGroup)
      .Field("randomizePairs", &ZRBGameController::randomizePairs)
      .Field("currentLevel", &ZRBGameController::currentLevel)
      .Field("levelText", &ZRBGameController::levelText)
      .Field("levelNamePrefix", &ZRBGameController::levelNamePrefix)
      .Field("pairsArray", &ZRBGameController::pairsArray)
      .Field("pairsWrongList", &ZRBGameController::pairsWrongList)
      .Field("currentPair", &ZRBGameController::currentPair)
      .Field("pairsLeft", &ZRBGameController::pairsLeft)
      .Field("pairsCount", &ZRBGameController::pairsCount)
      .Field("pairsIncrease", &ZRBGameController::pairsIncrease)
      .Field("pairsMaximum", &ZRBGameController::pairsMaximum)
      .Field("firstOfPair", &ZRBGameController::firstOfPair)
      .Field("firstObject", &ZRBGameController::firstObject)
      .Field("score", &ZRBGameController::score)
      .Field("scoreCount", &ZRBGameController::scoreCount)
      .Field("scoreText", &ZRBGameController::scoreText)
      .Field("highScore", &ZRBGameController::highScore)
      .Field("time", &ZRBGameController::time)
      .Field("timeLeft", &ZRBGameController::timeLeft)
      .Field("timeBonus", &ZRBGameController::timeBonus)
      .Field("timerIcon", &ZRBGameController::timerIcon)
      .Field("timerBar", &ZRBGameController::timerBar)
      .Field("timerText", &ZRBGameController::timerText)
      .Field("cursor", &ZRBGameController::cursor)
      .Field("pauseCanvas", &ZRBGameController::pauseCanvas)
      .Field("gameOverCanvas", &ZRBGameController::gameOverCanvas)
      .Field("victoryCanvas", &ZRBGameController::victoryCanvas)
      .Field("isGameOver", &ZRBGameController::isGameOver)
      .Field("mainMenuLevelName", &ZRBGameController::mainMenuLevelName)
      .Field("soundSelect", &ZRBGameController::soundSelect)
      .Field("soundCorrect", &ZRBGameController::soundCorrect)
      .Field("soundWrong", &ZRBGameController::soundWrong)
      .Field("soundTimeUp", &ZRBGameController::soundTimeUp)
      .Field("soundLevelUp", &ZRBGameController::soundLevelUp)
      .Field("soundGameOver", &ZRBGameController::soundGameOver)
      .Field("soundVictory", &ZRBGameController::soundVictory)
      .Field("soundSourceTag", &ZRBGameController::soundSourceTag)
      .Field("soundSource", &ZRBGameController::soundSource)
      .Field("confirmButton", &ZRBGameController::confirmButton)
      .Field("pauseButton", &ZRBGameController::pauseButton)
      .Field("isPaused", &ZRBGameController::isPaused)
      .Field("buttonBeforePause", &ZRBGameController::buttonBeforePause)
      .Field("index", &ZRBGameController::index)
      .Operation("Pause", &ZRBGameController::Pause)
      .Operation("Unpause", &ZRBGameController::Unpause)
      .Operation("SelectObject", &ZRBGameController::SelectObject)
      // The controller's own steps, registered so that scripts and tests can drive them one by one.
      .Operation("UpdateScore", &ZRBGameController::UpdateScore)
      .Operation("UpdateTime", &ZRBGameController::UpdateTime)
      .Operation("LevelUp", &ZRBGameController::LevelUp)
      .Operation("GameOver", &ZRBGameController::GameOver)
      .Operation("Victory", &ZRBGameController::Victory)
      .Operation("Restart", &ZRBGameController::Restart)
      .Operation("MainMenu", &ZRBGameController::MainMenu)
      .Operation("UpdateLevel", &ZRBGameController::UpdateLevel)
      .Operation("UpdateLevelTextText", &ZRBGameController::UpdateLevelTextText)
      .Operation("UpdateLevelImageSound", &ZRBGameController::UpdateLevelImageSound)
      .Operation("UpdateLevelImageImage", &ZRBGameController::UpdateLevelImageImage)
      .Operation("UpdateLevelTextTextMulti", &ZRBGameController::UpdateLevelTextTextMulti);
}

}  // namespace Zorbel
