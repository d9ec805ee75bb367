// ZRBGameController: start-up, the two-pick protocol, the clock and the level sequence, the frame
// step with cursor and pause, the shuffles and the level builders.
#include "game/matching/ZRBGameController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/MatchingEvents.h"
#include "game/matching/SpeakText.h"
#include "game/matching/StarRow.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBPlaySound.h"
#include "game/records/ResultsTable.h"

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

// A picture button: its word hidden, its picture set and drawn or not.
void SetPicture(const SceneObject& button, bool drawn, const askisi::PictureRef& picture) {
  SetLabel(button, "Text", false, nullptr);
  if (auto* image = PictureOf(button)) {
    image->enabled = drawn;
    image->picture = picture;
  }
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
  start_.Mark();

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
  if (levelBanner) levelBanner->SetActive(false);
  if (SceneObject* c = engine.Find("Cursor")) {
    cursor = c->GetUiRect();
    c->SetActive(false);
  }

  ApplyClockSetting();
  timeLeft = time;
  if (SceneObject* s = engine.FindWithTag(soundSourceTag)) soundSource = s;

  // The first kind whose list holds pairs is the one played.
  for (const PairKind& kind : PairKinds()) {
    if (kind.listLength(*this) == 0) continue;
    pairsType = kind.name;
    if (randomizePairs) kind.shuffle(*this);
    (this->*kind.build)();
    break;
  }
  TellMatchingStarted(*this);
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
  const PairKind* kind = KindInPlay();
  const bool waits = kind && kind->firstGroupWaitsForSecondPick;
  bool animated = picked.GetComponent<askisi::Animator>() != nullptr;

  if (firstOfPair) {
    if (animated) PlayState(picked, "PairSelect");
    firstObject = selectedObject;
    firstOfPair = false;
    if (soundSource) {
      auto* speech = picked.GetComponent<SpeakWord>();
      if (!(speech && speech->Speak() && speechReplacesSelect)) PlayClip(soundSelect);
      if (auto* sound = picked.GetComponent<ZRBPlaySound>()) sound->PlaySoundCurrent();
    }
    // Picture buttons of a picture-and-sound level open only for the second pick.
    if (waits && firstGroup) {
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
    TellPairJudged(*this, first, picked, true);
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
    TellPairJudged(*this, first, picked, false);
    WrongPair(first);
  }

  firstOfPair = true;
  if (waits && firstGroup) {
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

// ---------------------------------------------------------------- feedback on mistakes

void ZRBGameController::WrongPair(askisi::Placement* first) {
  mistakes = mistakes + 1;
  if (!first) return;
  const std::string& name = first->Owner().name;
  if (name.rfind("Pair", 0) == 0) {
    if (std::optional<int32_t> pair = askisi::ParseInt(std::string_view(name).substr(4))) {
      std::string title = PairTitle(*pair);
      if (!title.empty()) {
        auto it = std::find(missedPairs.begin(), missedPairs.end(), title);
        if (it == missedPairs.end()) {
          missedPairs.push_back(title);
          missedCounts.push_back(1);
        } else {
          missedCounts[static_cast<size_t>(it - missedPairs.begin())] += 1;
        }
      }
    }
  }
  if (!flashRightPartner) return;
  for (auto& p : pairsArray)
    if (p && p.get() != first && p->Owner().name == name && p->Owner().ActiveInHierarchy()) {
      FlashPartner(p);
      break;
    }
}

std::string ZRBGameController::PairTitle(int32_t pair) const {
  if (pair < 0) return "";
  const size_t k = static_cast<size_t>(pair);
  auto pictureName = [](const askisi::PictureRef& p) { return p ? p->name : std::string(); };
  auto both = [](const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a + b;
    return a + " – " + b;
  };
  if (pairsType == "ImageText" && k < pairs.size()) return pictureName(pairs[k]);
  if (pairsType == "TextText" && k < pairsTextText.size())
    return both(pairsTextText[k].firstText, pairsTextText[k].secondText);
  if (pairsType == "ImageSound" && k < pairsImageSound.size()) return pictureName(pairsImageSound[k].image);
  if (pairsType == "ImageImage" && k < pairsImageImage.size())
    return both(pictureName(pairsImageImage[k].firstImage), pictureName(pairsImageImage[k].secondImage));
  if (pairsType == "TextTextMulti" && k < pairsTextTextMulti.size()) return pairsTextTextMulti[k].firstText;
  return "";
}

// The partner's own colour comes back at the end, unless something else (a match) changed it. The
// colours go through the appearance as authored ones, so that a high-contrast pass during the flash
// neither takes the flash colour for the card's own nor hides a match.
askisi::TimedRoutine ZRBGameController::FlashPartner(askisi::Ref<askisi::Placement> partner) {
  co_await askisi::SurviveHiding{};
  askisi::Image* image = partner ? partner->GetComponent<askisi::Image>() : nullptr;
  if (!image) co_return;
  askisi::Ref<askisi::Image> keep(image);
  const askisi::Color own = askisi::Appearance::AuthoredColor(*image);
  const int32_t times = std::max<int32_t>(1, flashTimes);
  const float step = std::max(0.0f, flashSeconds) / static_cast<float>(2 * times);
  for (int32_t i = 0; i < times; ++i) {
    if (!keep) co_return;
    askisi::Appearance::SetAuthoredColor(*keep, flashColor);
    co_await askisi::WaitSeconds{step};
    if (!keep || !(askisi::Appearance::AuthoredColor(*keep) == flashColor)) co_return;
    askisi::Appearance::SetAuthoredColor(*keep, own);
    co_await askisi::WaitSeconds{step};
    if (!keep || !(askisi::Appearance::AuthoredColor(*keep) == own)) co_return;
  }
}

int32_t ZRBGameController::StarsFor(bool won, float score, int32_t pairsInAll, int32_t mistakes,
                                    float timeLeft, float time, int32_t threeStarMistakes,
                                    float threeStarTimeShare) {
  if (won && mistakes <= threeStarMistakes && timeLeft >= threeStarTimeShare * time) return 3;
  if (won) return 2;
  if (pairsInAll > 0 && 2 * score >= static_cast<float>(pairsInAll)) return 2;
  return 1;
}

std::vector<std::string> ZRBGameController::MostMissed(const std::vector<std::string>& titles,
                                                       const std::vector<int32_t>& counts, int32_t count) {
  std::vector<size_t> order;
  for (size_t i = 0; i < titles.size() && i < counts.size(); ++i)
    if (counts[i] > 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] > counts[b]; });
  std::vector<std::string> out;
  for (size_t i : order) {
    if (static_cast<int32_t>(out.size()) >= count) break;
    out.push_back(titles[i]);
  }
  return out;
}

void ZRBGameController::ShowFeedback(askisi::Placement& canvas, bool won) {
  if (!missedLabel.empty())
    if (askisi::Placement* p = canvas.FindChild(missedLabel))
      if (auto* label = p->GetComponent<askisi::TextLabel>()) {
        std::vector<std::string> most = MostMissed(missedPairs, missedCounts, missedShown);
        if (most.empty()) {
          label->text = missedNoneText;
        } else {
          std::string text = most.size() == 1 && !missedTitleOne.empty() ? missedTitleOne : missedTitle;
          for (size_t i = 0; i < most.size(); ++i)
            text += (i == 0 ? " " : ", ") + most[i];
          label->text = text;
        }
      }
  if (!starRating) return;
  stars = StarsFor(won, score, static_cast<int32_t>(ListInPlayLength()), mistakes, timeLeft, time,
                   threeStarMistakes, threeStarTimeShare);
  if (askisi::Placement* p = canvas.FindChild(starsPath))
    if (auto* row = p->GetComponent<StarRow>()) row->Show(stars);
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  const std::string key = StarsKey(Engine::Current().SceneName());
  if (stars > store.GetInt(key, 0)) store.SetInt(key, stars);
}

void ZRBGameController::RecordResult(bool won) {
  if (!recordResults) return;
  askisi::ResultsTable::Record(start_.Row(static_cast<int32_t>(std::lround(score)), mistakes, currentLevel,
                                          won, static_cast<int32_t>(ListInPlayLength())));
}

void ZRBGameController::UpdateScore() {
  if (!scoreText) return;
  scoreText->text = askisi::FormatInt(static_cast<int32_t>(std::ceil(scoreCount)));
}

// ---------------------------------------------------------------- clock, level-up and end of game

void ZRBGameController::ApplyClockSetting() {
  const std::string clock = askisi::PreferenceStore::Current().GetString(clockPref, "normal");
  clockRuns = clock != "off";
  if (clock == "double") {
    time = time * 2;
    timeBonus = timeBonus * 2;
  }
  if (!clockRuns && timerIcon) timerIcon->SetActive(false);
}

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
  if (timeLeft <= 0 && clockRuns) {
    GameOver(0.5f);
    if (auto* animation = timerIcon->GetComponent<askisi::LegacyAnimation>()) animation->Play();
    PlayClip(soundTimeUp);
  }
}

// ---------------------------------------------------------------- the kinds of pair content

template <auto List>
constexpr ZRBGameController::PairKind ZRBGameController::Kind(const char* name,
                                                              void (ZRBGameController::*build)(),
                                                              bool waits) {
  return {name, [](const ZRBGameController& c) { return (c.*List).size(); },
          [](ZRBGameController& c) { c.ShuffleList(c.*List); }, build, waits};
}

const std::vector<ZRBGameController::PairKind>& ZRBGameController::PairKinds() {
  using C = ZRBGameController;
  static const std::vector<PairKind> kinds = {
      Kind<&C::pairs>("ImageText", &C::UpdateLevel, false),
      Kind<&C::pairsTextText>("TextText", &C::UpdateLevelTextText, false),
      Kind<&C::pairsImageSound>("ImageSound", &C::UpdateLevelImageSound, true),
      Kind<&C::pairsImageImage>("ImageImage", &C::UpdateLevelImageImage, false),
      Kind<&C::pairsTextTextMulti>("TextTextMulti", &C::UpdateLevelTextTextMulti, false),
  };
  return kinds;
}

const ZRBGameController::PairKind* ZRBGameController::KindInPlay() const {
  for (const PairKind& kind : PairKinds())
    if (pairsType == kind.name) return &kind;
  return nullptr;
}

size_t ZRBGameController::ListInPlayLength() const {
  const PairKind* kind = KindInPlay();
  return kind ? kind->listLength(*this) : 0;
}

void ZRBGameController::RunLevelBuilder() {
  if (const PairKind* kind = KindInPlay()) (this->*kind->build)();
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
    if (levelBanner) AnnounceLevel();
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
  ShowFeedback(*gameOverCanvas, false);
  RecordResult(false);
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
  ShowFeedback(*victoryCanvas, true);
  RecordResult(true);
  PlayClip(soundVictory);
}

void ZRBGameController::ShowEndScores(askisi::Placement& canvas) {
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = scoreLabelPrefix + askisi::FormatFloat(score);
  // An equal score is not a new best.
  if (score > highScore) {
    highScore = score;
    askisi::PreferenceStore::Current().SetFloat(HighScoreKey(), score);
  }
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextHighScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = highScoreLabelPrefix + askisi::FormatFloat(highScore);
  if (!lastScoreKey.empty())
    askisi::PreferenceStore::Current().SetInt(lastScoreKey, static_cast<int32_t>(std::lround(score)));
}

// Shown over the new level's buttons for a moment; a later level-up restarts the showing.
askisi::TimedRoutine ZRBGameController::AnnounceLevel() {
  co_await askisi::SurviveHiding{};
  askisi::Ref<SceneObject> banner = levelBanner;
  const int32_t level = currentLevel;
  SceneObject* b = banner.get();
  if (!b) co_return;
  auto* label = b->GetComponent<askisi::TextLabel>();
  if (!label) label = ChildComponent<askisi::TextLabel>(*b, "Text");
  if (label) label->text = levelNamePrefix + " " + askisi::FormatInt(level);
  b->SetActive(true);
  b->GetPlacement().SetAsLastSibling();
  co_await askisi::WaitSeconds{levelBannerSeconds};
  // A newer announcement owns the banner now.
  if (banner && currentLevel == level) banner->SetActive(false);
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

  if (clockRuns && timeLeft > 0) timeLeft = timeLeft - delta;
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
void ZRBGameController::ShuffleList(std::vector<T>& list) {
  index = 0;
  const int32_t n = static_cast<int32_t>(list.size());
  while (index < n) {
    T kept = list[index];
    int32_t r = askisi::Random::Range(index, n);
    list[index] = list[r];
    list[r] = kept;
    index = index + 1;
  }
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

// The one build procedure of every kind. A first button and its partner are filled with the same
// pair position; `index` keeps that position as the loop goes (it steps back after a first button
// and forward after every button), and `currentPair` counts the pairs placed.
void ZRBGameController::BuildLevel(const LevelFill& fill) {
  WriteLevelLabel();
  if (!defaultButton || fill.listLength == 0) return;
  defaultButton->Owner().SetActive(false);

  int32_t start = currentPair;
  const int32_t count = LevelSize();
  const int32_t length = static_cast<int32_t>(fill.listLength);
  pairsArray.assign(static_cast<size_t>(2 * count), {});
  index = currentPair;
  size_t slot = 0;
  while (index < length) {
    if (firstOfPair && fill.skipUnusable) {
      // An unusable item is passed over before its prompt, so it takes no place in the level.
      start = start + fill.skipUnusable();
      index = currentPair;
      if (index >= length) break;
    }
    SceneObject* clone = CloneTemplate();
    if (firstOfPair) {
      PlaceInGroup(*clone, firstGroup);
      fill.first(*clone, index);
      index = index - 1;
      firstOfPair = false;
    } else {
      PlaceInGroup(*clone, secondGroup);
      fill.second(*clone, index);
      currentPair = currentPair + 1;
      pairsLeft = pairsLeft + 1;
      firstOfPair = true;
    }
    // The wrong choices placed so far are mixed after every button (none in one-to-one levels).
    MixWrongAnswers();
    clone->SetActive(true);
    if (eventSystem) eventSystem->SetSelected(clone);
    pairsArray[slot] = &clone->GetPlacement();
    if (currentPair >= start + count) break;
    index = index + 1;
    slot = slot + 1;
  }
  firstOfPair = true;
  // Unusable items right after the level's last one are passed over now, so that the level-up's
  // test for more levels sees only items that can be built.
  if (fill.skipUnusable) fill.skipUnusable();
  MixSiblings();
}

void ZRBGameController::UpdateLevel() {
  BuildLevel({.listLength = pairs.size(),
              .first =
                  [this](SceneObject& b, int32_t k) {
                    if (auto* own = b.GetComponent<askisi::Image>()) own->enabled = true;
                    SetLabel(b, "Text", false, nullptr);
                    SetText2(b, "Text1");
                    if (auto* image = PictureOf(b)) image->picture = pairs[k];
                    b.name = PairName(k);
                  },
              .second =
                  [this](SceneObject& b, int32_t k) {
                    if (auto* image = PictureOf(b)) image->enabled = false;
                    const std::string word = pairs[k] ? pairs[k]->name : std::string();
                    SetLabel(b, "Text", true, &word);
                    SetText2(b, "Text2");
                    b.name = PairName(k);
                  },
              .skipUnusable = {}});
}

void ZRBGameController::UpdateLevelTextText() {
  const auto fill = [this](SceneObject& b, int32_t k, const std::string& shown) {
    if (auto* image = PictureOf(b)) image->enabled = false;
    SetLabel(b, "Text", true, &shown);
    SetText2(b, pairsTextText[k].firstText);
    b.name = PairName(k);
  };
  BuildLevel({.listLength = pairsTextText.size(),
              .first = [this, fill](SceneObject& b, int32_t k) { fill(b, k, pairsTextText[k].firstText); },
              .second = [this, fill](SceneObject& b, int32_t k) { fill(b, k, pairsTextText[k].secondText); },
              .skipUnusable = {}});
}

void ZRBGameController::UpdateLevelImageSound() {
  BuildLevel({.listLength = pairsImageSound.size(),
              .first =
                  [this](SceneObject& b, int32_t k) {
                    SetPicture(b, true, pairsImageSound[k].image);
                    b.name = PairName(k);
                    SoundIconOff(b);
                    if (auto* button = b.GetComponent<askisi::Button>()) button->interactable = false;
                  },
              .second =
                  [this](SceneObject& b, int32_t k) {
                    // The sound button keeps its pair's picture, not drawn.
                    SetPicture(b, false, pairsImageSound[k].image);
                    b.name = PairName(k);
                    if (auto* sound = b.GetComponent<ZRBPlaySound>()) sound->sound = pairsImageSound[k].sound;
                  },
              .skipUnusable = {}});
}

void ZRBGameController::UpdateLevelImageImage() {
  const auto fill = [](SceneObject& b, int32_t k, const askisi::PictureRef& picture) {
    SetPicture(b, true, picture);
    b.name = PairName(k);
    SoundIconOff(b);
  };
  BuildLevel(
      {.listLength = pairsImageImage.size(),
       .first = [this, fill](SceneObject& b, int32_t k) { fill(b, k, pairsImageImage[k].firstImage); },
       .second = [this, fill](SceneObject& b, int32_t k) { fill(b, k, pairsImageImage[k].secondImage); },
       .skipUnusable = {}});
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

// The prompt and the right choice are a pair like the one-to-one kinds'; the wrong choices join the
// second group with the right one, under a name that never matches.
void ZRBGameController::UpdateLevelTextTextMulti() {
  const auto fill = [](SceneObject& b, int32_t k, const std::string& prompt, const std::string& shown) {
    if (auto* image = PictureOf(b)) image->enabled = false;
    SetLabel(b, "Text", true, &shown);
    SetText2(b, prompt);
    b.name = PairName(k);
  };
  BuildLevel({.listLength = pairsTextTextMulti.size(),
              .first =
                  [this, fill](SceneObject& b, int32_t k) {
                    const Types::PairTextTextMulti& item = pairsTextTextMulti[k];
                    fill(b, k, item.firstText, item.firstText);
                  },
              .second =
                  [this, fill](SceneObject& b, int32_t k) {
                    const Types::PairTextTextMulti& item = pairsTextTextMulti[k];
                    fill(b, k, item.firstText, item.multiText[item.correctAnswer]);
                    for (size_t j = 0; j < item.multiText.size(); ++j) {
                      if (static_cast<int32_t>(j) == item.correctAnswer) continue;
                      SceneObject* wrong = CloneTemplate();
                      PlaceInGroup(*wrong, secondGroup);
                      fill(*wrong, k, item.firstText, item.multiText[j]);
                      wrong->name = kWrongAnswerName;
                      wrong->SetActive(true);
                      pairsWrongList.emplace_back(&wrong->GetPlacement());
                    }
                  },
              .skipUnusable = [this] { return SkipUnusableItems(); }});
}

// ---------------------------------------------------------------- registration

void ZRBGameController::Describe(askisi::TypeDescriber<ZRBGameController>& d) {
  d.State("eventSystem", &ZRBGameController::eventSystem)
      .State("pairsType", &ZRBGameController::pairsType)
      .Field("pairs", &ZRBGameController::pairs)
      .Help("picture and word: the pictures; the word shown is each picture's name")
      .Field("pairsTextText", &ZRBGameController::pairsTextText)
      .Help("word and word: the two texts of each pair")
      .Field("pairsTextTextMulti", &ZRBGameController::pairsTextTextMulti)
      .Help("questions: a prompt, its choices and the place of the right one (from 0)")
      .Field("pairsImageSound", &ZRBGameController::pairsImageSound)
      .Help("picture and sound: a picture and the sound that goes with it")
      .Field("pairsImageImage", &ZRBGameController::pairsImageImage)
      .Help("picture and picture: the two pictures of each pair")
      .Field("defaultButton", &ZRBGameController::defaultButton)
      .Field("firstGroup", &ZRBGameController::firstGroup)
      .Field("secondGroup", &ZRBGameController::secondGroup)
      .Field("randomizePairs", &ZRBGameController::randomizePairs)
      .Help("shuffle the pairs when the scene starts")
      .State("currentLevel", &ZRBGameController::currentLevel)
      .State("levelText", &ZRBGameController::levelText)
      .Field("levelNamePrefix", &ZRBGameController::levelNamePrefix)
      .Help("the level label's text before the level number")
      .State("pairsArray", &ZRBGameController::pairsArray)
      .State("pairsWrongList", &ZRBGameController::pairsWrongList)
      .State("currentPair", &ZRBGameController::currentPair)
      .State("pairsLeft", &ZRBGameController::pairsLeft)
      .Field("pairsCount", &ZRBGameController::pairsCount)
      .Help("pairs on the first level")
      .Field("pairsIncrease", &ZRBGameController::pairsIncrease)
      .Help("pairs added at each new level")
      .Field("pairsMaximum", &ZRBGameController::pairsMaximum)
      .Help("the most pairs a level shows")
      .State("firstOfPair", &ZRBGameController::firstOfPair)
      .State("firstObject", &ZRBGameController::firstObject)
      .State("score", &ZRBGameController::score)
      .State("scoreCount", &ZRBGameController::scoreCount)
      .State("scoreText", &ZRBGameController::scoreText)
      .State("highScore", &ZRBGameController::highScore)
      .Field("time", &ZRBGameController::time)
      .Help("seconds on the clock at the start")
      .State("timeLeft", &ZRBGameController::timeLeft)
      .Field("timeBonus", &ZRBGameController::timeBonus)
      .Help("seconds added at each new level")
      .Field("clockPref", &ZRBGameController::clockPref)
      .Help("preference key of the learner's clock setting: off, normal or double")
      .State("clockRuns", &ZRBGameController::clockRuns)
      .State("timerIcon", &ZRBGameController::timerIcon)
      .State("timerBar", &ZRBGameController::timerBar)
      .State("timerText", &ZRBGameController::timerText)
      .State("cursor", &ZRBGameController::cursor)
      .Field("pauseCanvas", &ZRBGameController::pauseCanvas)
      .Field("gameOverCanvas", &ZRBGameController::gameOverCanvas)
      .Field("victoryCanvas", &ZRBGameController::victoryCanvas)
      .State("isGameOver", &ZRBGameController::isGameOver)
      .Field("mainMenuLevelName", &ZRBGameController::mainMenuLevelName)
      .Help("the scene the end panels' menu button opens")
      .Field("soundSelect", &ZRBGameController::soundSelect)
      .Field("speechReplacesSelect", &ZRBGameController::speechReplacesSelect)
      .Help("a first pick whose card speaks its word (SpeakWord) plays no select sound")
      .Field("soundCorrect", &ZRBGameController::soundCorrect)
      .Field("soundWrong", &ZRBGameController::soundWrong)
      .Field("soundTimeUp", &ZRBGameController::soundTimeUp)
      .Field("soundLevelUp", &ZRBGameController::soundLevelUp)
      .Field("soundGameOver", &ZRBGameController::soundGameOver)
      .Field("soundVictory", &ZRBGameController::soundVictory)
      .Field("soundSourceTag", &ZRBGameController::soundSourceTag)
      .State("soundSource", &ZRBGameController::soundSource)
      .Field("confirmButton", &ZRBGameController::confirmButton)
      .Field("pauseButton", &ZRBGameController::pauseButton)
      .State("isPaused", &ZRBGameController::isPaused)
      .State("buttonBeforePause", &ZRBGameController::buttonBeforePause)
      .State("index", &ZRBGameController::index)
      .Field("scoreLabelPrefix", &ZRBGameController::scoreLabelPrefix)
      .Field("highScoreLabelPrefix", &ZRBGameController::highScoreLabelPrefix)
      .Field("lastScoreKey", &ZRBGameController::lastScoreKey)
      .Help("the preference the score is written to at the end, for the results log")
      .Field("levelBanner", &ZRBGameController::levelBanner)
      .Field("levelBannerSeconds", &ZRBGameController::levelBannerSeconds)
      .Field("flashRightPartner", &ZRBGameController::flashRightPartner)
      .Field("flashColor", &ZRBGameController::flashColor)
      .Field("flashSeconds", &ZRBGameController::flashSeconds)
      .Field("flashTimes", &ZRBGameController::flashTimes)
      .Field("missedLabel", &ZRBGameController::missedLabel)
      .Field("missedTitle", &ZRBGameController::missedTitle)
      .Field("missedTitleOne", &ZRBGameController::missedTitleOne)
      .Help("before a single pair missed, where the language says it otherwise (\"\": missedTitle)")
      .Field("missedNoneText", &ZRBGameController::missedNoneText)
      .Field("missedShown", &ZRBGameController::missedShown)
      .Field("starRating", &ZRBGameController::starRating)
      .Field("starsPath", &ZRBGameController::starsPath)
      .Field("threeStarMistakes", &ZRBGameController::threeStarMistakes)
      .Field("threeStarTimeShare", &ZRBGameController::threeStarTimeShare)
      .Field("recordResults", &ZRBGameController::recordResults)
      .State("mistakes", &ZRBGameController::mistakes)
      .State("missedPairs", &ZRBGameController::missedPairs)
      .State("missedCounts", &ZRBGameController::missedCounts)
      .State("stars", &ZRBGameController::stars)
      .Operation("Pause", &ZRBGameController::Pause)
      .Help("stop the clock; with true also show the pause menu")
      .Operation("Unpause", &ZRBGameController::Unpause)
      .Help("go on after a pause")
      .Operation("SelectObject", &ZRBGameController::SelectObject)
      .Help("pick a pair button (the level builders wire it to every pair button)")
      // The controller's own steps, registered so that scripts and tests can drive them one by one.
      .Operation("UpdateScore", &ZRBGameController::UpdateScore)
      .Internal()
      .Operation("UpdateTime", &ZRBGameController::UpdateTime)
      .Internal()
      .Operation("LevelUp", &ZRBGameController::LevelUp)
      .Internal()
      .Operation("GameOver", &ZRBGameController::GameOver)
      .Internal()
      .Operation("Victory", &ZRBGameController::Victory)
      .Internal()
      .Operation("Restart", &ZRBGameController::Restart)
      .Internal()
      .Help("wire ZRBLoadLevel.RestartLevel instead")
      .Operation("MainMenu", &ZRBGameController::MainMenu)
      .Internal()
      .Help("wire ZRBLoadLevel.LoadLevel instead")
      .Operation("UpdateLevel", &ZRBGameController::UpdateLevel)
      .Internal()
      .Operation("UpdateLevelTextText", &ZRBGameController::UpdateLevelTextText)
      .Internal()
      .Operation("UpdateLevelImageSound", &ZRBGameController::UpdateLevelImageSound)
      .Internal()
      .Operation("UpdateLevelImageImage", &ZRBGameController::UpdateLevelImageImage)
      .Internal()
      .Operation("UpdateLevelTextTextMulti", &ZRBGameController::UpdateLevelTextTextMulti)
      .Internal();
}

}  // namespace Zorbel
