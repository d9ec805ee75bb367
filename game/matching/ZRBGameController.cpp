// ZRBGameController: start-up, the two-pick protocol, the level sequence, the frame step with cursor
// and pause, and the registration. The clock is in MatchClock.cpp, the end of the game in
// EndOfGame.cpp, the level builders in LevelBuilder.cpp and one file per kind of pairs
// (PairKinds.cpp lists them).
#include "game/matching/ZRBGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/LevelBuilder.h"
#include "game/matching/MatchingEvents.h"
#include "game/matching/PairKind.h"
#include "game/matching/SpeakText.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBPlaySound.h"

namespace Zorbel {
namespace {

using askisi::Engine;
using askisi::SceneObject;

// Does nothing for a card without an Animator, so callers may pass either card of a pair without
// checking both.
void PlayState(askisi::Placement& button, const std::string& state) {
  if (auto* animator = button.GetComponent<askisi::Animator>()) animator->Play(state);
}

// The wrong answers of a level share one name, so two of them would pass the equal-names test in
// JudgePair; this check keeps them from counting as a pair.
bool IsWrongAnswer(const askisi::Placement& card) {
  return card.Owner().name == Card::kWrongAnswerName;
}

}  // namespace

// ---------------------------------------------------------------- start-up

void ZRBGameController::OnStart() {
  Engine& engine = Engine::Current();
  engine.input.multiTouchEnabled = false;
  eventSystem = askisi::EventSystem::Current();
  start_.Mark();

  // The panels are hidden here, so a scene may be saved with any of them open. Each is optional.
  if (gameOverCanvas) gameOverCanvas->Owner().SetActive(false);
  if (victoryCanvas) victoryCanvas->Owner().SetActive(false);
  if (pauseCanvas) pauseCanvas->Owner().SetActive(false);

  // The label must be looked up before UpdateScore runs, because UpdateScore returns at once while
  // scoreText is null.
  if (SceneObject* o = engine.Find("ScoreText")) scoreText = o->GetComponent<askisi::TextLabel>();
  UpdateScore();
  if (SceneObject* o = engine.Find("LevelText")) levelText = o->GetComponent<askisi::TextLabel>();

  highScore = askisi::PreferenceStore::Current().GetFloat(HighScoreKey(), 0.0f);

  // The bar and the text are looked up by path below the icon, so without a TimerIcon in the scene
  // neither is set here.
  if (SceneObject* icon = engine.Find("TimerIcon")) {
    timerIcon = icon;
    if (SceneObject* bar = engine.Find("TimerIcon/Bar")) timerBar = bar->GetComponent<askisi::Image>();
    if (SceneObject* text = engine.Find("TimerIcon/Text"))
      timerText = text->GetComponent<askisi::TextLabel>();
  }
  if (levelBanner) levelBanner->SetActive(false);
  // The rectangle is kept before the object is hidden; OnUpdate shows the cursor again at the
  // first movement on the Horizontal or Vertical axis.
  if (SceneObject* c = engine.Find("Cursor")) {
    cursor = c->GetUiRect();
    c->SetActive(false);
  }

  // The clock setting is applied before time is copied, so any change it makes to time reaches
  // timeLeft as well.
  ApplyClockSetting();
  timeLeft = time;
  if (SceneObject* s = engine.FindWithTag(soundSourceTag)) soundSource = s;

  // The first kind whose list holds pairs is the one played.
  for (const PairKind& kind : PairKinds()) {
    // Kinds with an empty list are passed over. If no list holds a pair, pairsType keeps its value
    // and no level is built, yet the start is still told below.
    if (kind.listLength(*this) == 0) continue;
    // Set before the build because later steps find the kind's rules and list through pairsType.
    // The shuffle comes before the build too, so that the first level already uses the new order.
    pairsType = kind.key;
    if (randomizePairs) kind.shuffle(*this);
    kind.steps.build(*this);
    break;
  }
  TellMatchingStarted(*this);
}

// Silent when the scene has no sound source or the clip is not set, so callers play optional
// sounds without testing them.
void ZRBGameController::PlayClip(const askisi::SoundClipRef& clip) {
  if (!soundSource || !clip) return;
  if (auto* audio = soundSource->GetComponent<askisi::AudioSource>()) audio->PlayOneShot(clip);
}

// ---------------------------------------------------------------- selection, matching and score

void ZRBGameController::SelectObject(askisi::Ref<askisi::Placement> selectedObject) {
  // A null pick leaves the protocol untouched: firstOfPair and firstObject stay as they were.
  // While firstOfPair is true the next pick opens a pair; while it is false the next pick is
  // judged against firstObject.
  if (!selectedObject) return;
  if (firstOfPair) {
    askisi::Placement* prompt = OnlyPromptFor(*selectedObject);
    if (!prompt) {
      FirstPick(selectedObject);
      return;
    }
    // A child answering the one question on screen taps the answer only.
    firstObject = prompt;
    // Leaves the same state as a first pick, but without its sound or animation; JudgePair sets
    // the flag back to true.
    firstOfPair = false;
  }
  // The first card may be null by now, in which case JudgePair treats the pick as a wrong pair.
  JudgePair(firstObject.get(), *selectedObject);
}

// Finds the prompt that a tapped answer must belong to, or null when the tap is to be an ordinary
// first pick. It needs the setting, a kind whose second group answers, and both groups.
askisi::Placement* ZRBGameController::OnlyPromptFor(const askisi::Placement& picked) const {
  const PairKind* kind = FindPairKind(pairsType);
  if (!answerPicksTheOnlyPrompt || !kind || !kind->secondGroupAnswers || !firstGroup || !secondGroup)
    return nullptr;
  // Only a direct child of the second group counts as an answer; tapping the prompt itself goes
  // through FirstPick.
  if (picked.Owner().Parent() != &secondGroup->Owner()) return nullptr;
  askisi::Placement* only = nullptr;
  for (SceneObject* child : firstGroup->Owner().Children()) {
    auto* button = child->GetComponent<askisi::Button>();
    if (!child->ActiveSelf() || !button || !button->interactable) continue;
    // A second open prompt makes the question ambiguous. With prompts A and B open the result is
    // null and the player must pick one first; once A is matched its button is no longer
    // interactable and B is returned.
    if (only) return nullptr;
    only = &child->GetPlacement();
  }
  return only;
}

// Remembers the card and waits for its partner. Nothing is judged or scored here.
void ZRBGameController::FirstPick(const askisi::Ref<askisi::Placement>& selected) {
  askisi::Placement& picked = *selected;
  if (picked.GetComponent<askisi::Animator>()) PlayState(picked, "PairSelect");
  firstObject = selected;
  firstOfPair = false;
  if (soundSource) {
    auto* speech = picked.GetComponent<SpeakWord>();
    // The order of the tests matters: Speak is called on every card that has a SpeakWord, whatever
    // speechReplacesSelect says. The select sound is left out only if Speak returned true and the
    // setting is on.
    if (!(speech && speech->Speak() && speechReplacesSelect)) PlayClip(soundSelect);
    if (auto* sound = picked.GetComponent<ZRBPlaySound>()) sound->PlaySoundCurrent();
  }
  // Picture cards of a picture-and-sound level open only for the second pick.
  if (FirstGroupWaits() && firstGroup) {
    // Matched cards have their isActive flag cleared, so they stay closed while the others open.
    // JudgePair closes the whole group again after the second pick.
    for (SceneObject* child : firstGroup->Owner().Children()) {
      auto* flag = child->GetComponent<ZRBButton>();
      if (flag && flag->isActive)
        if (auto* button = child->GetComponent<askisi::Button>()) button->interactable = true;
    }
  }
}

// Ends a pair in one of three ways: the same card twice takes the pick back without score or miss,
// equal names make a right pair, and anything else, a null first card included, is a wrong one.
void ZRBGameController::JudgePair(askisi::Placement* first, askisi::Placement& picked) {
  // Identity is tested before the names, since a card has the same name as itself and would
  // otherwise match itself.
  if (first == &picked) {
    if (picked.GetComponent<askisi::Animator>()) {
      // Played through both references, which are the same card.
      PlayState(*first, "PairIdle");
      PlayState(picked, "PairIdle");
    }
  } else if (first && first->Owner().name == picked.Owner().name && !IsWrongAnswer(*first) &&
             !IsWrongAnswer(picked)) {
    RightPair(*first, picked);
  } else {
    WrongPair(first, picked);
  }

  // Reset on every outcome, so that the next pick opens a new pair.
  firstOfPair = true;
  // Every card of the waiting group is closed here, matched or not; the next FirstPick opens those
  // still in play.
  if (FirstGroupWaits() && firstGroup) {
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

void ZRBGameController::RightPair(askisi::Placement& first, askisi::Placement& picked) {
  if (picked.GetComponent<askisi::Animator>()) {
    PlayState(first, "PairCorrect");
    PlayState(picked, "PairCorrect");
    if (auto* flag = first.GetComponent<ZRBButton>()) flag->isActive = false;
    if (auto* flag = picked.GetComponent<ZRBButton>()) flag->isActive = false;
  }
  // Raised before the listeners are told and the announcement is made, so that both work with the
  // new total.
  score = score + 1;
  TellPairJudged(*this, &first, picked, true);
  askisi::Announce(askisi::WithNames("Σωστό!", &first.Owner(), &picked.Owner()) +
                   ". Βαθμοί: " + askisi::FormatInt(static_cast<int32_t>(score)));
  // The label shows scoreCount, which is not raised here; OnUpdate lets it climb towards score
  // over the next frames.
  UpdateScore();
  for (askisi::Placement* p : {&first, &picked}) {
    if (auto* button = p->GetComponent<askisi::Button>()) {
      // The button is closed and also loses its listeners, so a matched card cannot reach
      // SelectObject again even if something makes it interactable later.
      button->interactable = false;
      button->onClick.RemoveAllListeners();
      // Without this the button's disabled look could tint the card, and matchedColor would not
      // show in full.
      if (markMatched) button->transition = askisi::SelectableTransition::None;
    }
    // Through the appearance, so that the high-contrast palette shows it as a match too.
    if (markMatched)
      if (auto* image = p->GetComponent<askisi::Image>())
        askisi::Appearance::SetAuthoredColor(*image, matchedColor);
  }
  PlayClip(soundCorrect);
  // On a level of three pairs the third match brings this to 0 and starts LevelUp, whose
  // half-second wait leaves the last pair on screen for a moment.
  pairsLeft = pairsLeft - 1;
  if (pairsLeft <= 0) LevelUp(0.5f);
}

// Costs no score and leaves both cards in play. The first card may be null, so it is tested before
// each use; the miss is noted against the first card, not the picked one.
void ZRBGameController::WrongPair(askisi::Placement* first, askisi::Placement& picked) {
  if (picked.GetComponent<askisi::Animator>()) {
    if (first) PlayState(*first, "PairWrong");
    PlayState(picked, "PairWrong");
  }
  PlayClip(soundWrong);
  TellPairJudged(*this, first, picked, false);
  askisi::Announce(askisi::WithNames("Λάθος", first ? &first->Owner() : nullptr, &picked.Owner()));
  NoteMiss(first);
  if (!first || !flashRightPartner) return;
  // The partner is another visible card with the first card's name. The search stops at the first
  // one found, so a single card flashes.
  for (auto& p : pairsArray)
    if (p && p.get() != first && p->Owner().name == first->Owner().name && p->Owner().ActiveInHierarchy()) {
      FlashPartner(p);
      break;
    }
}

// False when pairsType names no known kind, and the first group is then left open throughout.
bool ZRBGameController::FirstGroupWaits() const {
  const PairKind* kind = FindPairKind(pairsType);
  return kind && kind->firstGroupWaitsForSecondPick;
}

// The partner's own colour comes back at the end, unless something else (a match) changed it. The
// colours go through the appearance as authored ones, so that a high-contrast pass during the flash
// neither takes the flash colour for the card's own nor hides a match.
askisi::TimedRoutine ZRBGameController::FlashPartner(askisi::Ref<askisi::Placement> partner) {
  co_await askisi::SurviveHiding{};
  askisi::Image* image = partner ? partner->GetComponent<askisi::Image>() : nullptr;
  if (!image) co_return;
  // The card may disappear during a wait, so the image is held by a Ref that is tested after each
  // one.
  askisi::Ref<askisi::Image> keep(image);
  // Read once, before the first flash colour is set; read later it could be the flash colour
  // itself.
  const askisi::Color own = askisi::Appearance::AuthoredColor(*image);
  // At least one flash, which also keeps the division below from being by zero. Each flash has two
  // halves: 2 seconds and 2 flashes give 2 / 4 = 0.5 seconds a half, unless kShortestFlashStep is
  // longer.
  const int32_t times = std::max<int32_t>(1, flashTimes);
  // Never more than three flashes in a second, however it is set: a faster flicker can set off
  // a seizure. Set faster, the flashes take longer than flashSeconds.
  const float step =
      std::max(kShortestFlashStep, std::max(0.0f, flashSeconds) / static_cast<float>(2 * times));
  // After each half the colour must still be the one set here. If it is not, something else has
  // recoloured the card and the routine ends without touching it.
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

void ZRBGameController::UpdateScore() {
  if (!scoreText) return;
  // Rounded up, so the label reaches the new total before the count does: on the way from 2 to 3,
  // a scoreCount of 2.2 already reads 3.
  scoreText->text = askisi::FormatInt(static_cast<int32_t>(std::ceil(scoreCount)));
}

// ---------------------------------------------------------------- the level sequence

// The builders under their registered names, for scripts that run one.
void ZRBGameController::UpdateLevel() {
  BuildKind("ImageText");
}
void ZRBGameController::UpdateLevelTextText() {
  BuildKind("TextText");
}
void ZRBGameController::UpdateLevelImageSound() {
  BuildKind("ImageSound");
}
void ZRBGameController::UpdateLevelImageImage() {
  BuildKind("ImageImage");
}
void ZRBGameController::UpdateLevelTextTextMulti() {
  BuildKind("TextTextMulti");
}
// Builds by the key given and leaves pairsType alone, so rules looked up through pairsType still
// follow the kind in play. An unknown key does nothing.
void ZRBGameController::BuildKind(const char* key) {
  if (const PairKind* kind = FindPairKind(key)) kind->steps.build(*this);
}

// The three routines outlive the controller's own hiding by Pause(true): at time scale 0 they
// stand still anyway, and the game would be stranded if a pause during their wait ended them.
askisi::TimedRoutine ZRBGameController::LevelUp(float delay) {
  co_await askisi::SurviveHiding{};
  co_await askisi::WaitSeconds{delay};
  // The clock may have run out during the wait; the game-over screen then stands alone.
  if (isGameOver) co_return;

  // The old pair cards are only hidden, while the wrong answers are destroyed. Both lists are
  // emptied before the next build, so nothing from the old level is taken for a card of the new
  // one.
  for (auto& button : pairsArray)
    if (button) button->Owner().SetActive(false);
  pairsArray = {};
  for (auto& wrong : pairsWrongList)
    if (wrong) Engine::Current().Destroy(&wrong->Owner());
  pairsWrongList.clear();

  // Only the list in play decides: a longer list of another kind must not build empty levels.
  const PairKind* kind = FindPairKind(pairsType);
  // The game goes on while currentPair still lies inside the list in play; once it reaches the
  // list's length the game is won.
  if (kind && static_cast<size_t>(currentPair) < kind->listLength(*this)) {
    currentLevel = currentLevel + 1;
    // Kept between 0 and pairsMaximum: 4 pairs with an increase of 2 and a maximum of 5 give 5. It
    // must be stored before the build below, which is to use the new count.
    int32_t next = pairsCount + pairsIncrease;
    if (next < 0) next = 0;
    if (next > pairsMaximum) next = pairsMaximum;
    pairsCount = next;
    PlayClip(soundLevelUp);
    kind->steps.build(*this);
    if (levelBanner) AnnounceLevel();
    // The bonus is added to what is left rather than starting the clock afresh: 12 seconds left
    // and a bonus of 15 give 27.
    timeLeft = timeLeft + timeBonus;
    UpdateTime();
  } else {
    Victory(0.5f);
  }
}

// Shown over the new level's cards for a moment; a later level-up restarts the showing.
askisi::TimedRoutine ZRBGameController::AnnounceLevel() {
  co_await askisi::SurviveHiding{};
  askisi::Ref<SceneObject> banner = levelBanner;
  // Kept so that the end of the routine can tell whether another level has begun during the wait.
  const int32_t level = currentLevel;
  SceneObject* b = banner.get();
  if (!b) co_return;
  // The label may sit on the banner itself or on its part named Text. With neither, the banner is
  // still shown, with its text unchanged.
  auto* label = b->GetComponent<askisi::TextLabel>();
  if (!label) label = Card::Part<askisi::TextLabel>(*b, "Text");
  if (label) {
    label->text = levelNamePrefix + " " + askisi::FormatInt(level);
    if (!levelPraise.empty()) {
      // Level 2, the first one reached by a level-up, takes the first word. With three words,
      // level 4 takes the third and level 5 gives 3 % 3 = 0, the first again. The max keeps a
      // level below 2 from giving a negative index.
      const size_t turn = static_cast<size_t>(std::max(0, level - 2)) % levelPraise.size();
      label->text = levelPraise[turn] + "\n" + label->text;
    }
  }
  b->SetActive(true);
  // Moved behind its siblings in order, which places it above them on screen.
  b->GetPlacement().SetAsLastSibling();
  co_await askisi::WaitSeconds{levelBannerSeconds};
  // A newer announcement owns the banner now.
  if (banner && currentLevel == level) banner->SetActive(false);
}

// ---------------------------------------------------------------- frame step and pause

double ZRBGameController::QuietFor() const {
  // The clock changes the picture only while it runs, has time left, and the game is neither over
  // nor stopped at time scale 0. QuietFor answers 0 during that and while the score label is
  // climbing, and kQuiet otherwise.
  const bool counting = clockRuns && timeLeft > 0 && !isGameOver && Engine::Current().clock.timeScale > 0;
  return counting || scoreCount < score ? 0 : kQuiet;
}

void ZRBGameController::OnUpdate() {
  Engine& engine = Engine::Current();
  const askisi::Input& input = engine.input;
  float delta = engine.clock.deltaTime;

  // Runs before the game-over return, so the label finishes climbing on the end screen too. A
  // frame of 0.02 seconds closes a fifth of the gap, from 2 to 2.2 on the way to 3; the clamp
  // keeps a long frame from overshooting.
  if (scoreCount < score) {
    float share = std::clamp(delta * 10.0f, 0.0f, 1.0f);
    scoreCount = scoreCount + (score - scoreCount) * share;
    UpdateScore();
  }

  // Once the game is over the two buttons mean restart and main menu, and the return skips the
  // cursor, the clock and the pause key.
  if (isGameOver) {
    if (input.GetButtonDown(confirmButton)) Restart();
    if (input.GetButtonDown(pauseButton)) MainMenu();
    return;
  }

  // Done before the cursor is placed, so a selection that is put back never has the cursor drawn
  // elsewhere for a frame.
  KeepSelectionOnTheCards(input);
  if (cursor) {
    SceneObject& c = cursor->Owner();
    // The axes are read before the mouse and touch, so if both are used in one frame the cursor
    // ends up hidden.
    if (input.GetAxis("Horizontal") != 0 || input.GetAxis("Vertical") != 0) c.SetActive(true);
    if (input.GetAxisRaw("Mouse X") != 0 || input.GetAxisRaw("Mouse Y") != 0 || input.GetMouseButtonDown(0) ||
        input.TouchCount() > 0)
      c.SetActive(false);
    if (eventSystem)
      if (SceneObject* selected = eventSystem->Selected()) {
        cursor->SetWorldPosition(selected->GetPlacement().WorldPosition());
        if (cursorFitsSelection) FitCursor(*selected);
      }
  }

  CountDown(delta);
  UpdateTime();

  // Pause(false) leaves this object active, so the same key can end such a pause from here.
  if (input.GetButtonDown(pauseButton)) {
    if (isPaused)
      Unpause();
    else
      Pause(true);
  }
}

// While the pictures wait for a second pick, a sideways move from a sound can land on something
// outside both groups. If a picture still in play lies in that direction, the selection is put
// back on the sound.
void ZRBGameController::KeepSelectionOnTheCards(const askisi::Input& input) {
  if (!eventSystem) return;
  SceneObject* now = eventSystem->Selected();
  SceneObject* before = selectedBefore_.get();
  // Updated before any early return, so the next frame compares with this frame's selection even
  // when there was nothing to correct.
  selectedBefore_ = now;
  if (!before || !now || now == before || !firstOfPair || !FirstGroupWaits() || !firstGroup || !secondGroup)
    return;
  const SceneObject* sounds = &secondGroup->Owner();
  const SceneObject* pictures = &firstGroup->Owner();
  if (before->Parent() != sounds || now->Parent() == sounds || now->Parent() == pictures) return;
  // The move's direction as the navigation read it: a sideways one only.
  float h = input.GetAxisRaw("Horizontal"), v = input.GetAxisRaw("Vertical");
  // Below half deflection, or when the vertical part is larger, the move is left alone. Equal
  // parts count as sideways.
  if (std::fabs(h) < 0.5f || std::fabs(h) < std::fabs(v)) return;
  const askisi::UiRect* from = before->GetUiRect();
  if (!from) return;
  const askisi::Rect2 f = from->WorldRect();
  const float fromX = f.x + f.width / 2;
  for (SceneObject* card : pictures->Children()) {
    const askisi::UiRect* r = card->GetUiRect();
    const auto* flag = card->GetComponent<ZRBButton>();
    if (!card->ActiveInHierarchy() || !r || !flag || !flag->isActive) continue;
    const askisi::Rect2 w = r->WorldRect();
    // The sign of h picks the side. From a centre at 300 to a picture at 100, moving left (h = -1)
    // gives -200 * -1 = 200 and the selection goes back; moving right gives -200 and the picture
    // is ignored.
    if ((w.x + w.width / 2 - fromX) * h > 0.5f) {
      eventSystem->SetSelected(before);
      // Without this the next frame would see a move from the outside object to the sound, one the
      // player never made.
      selectedBefore_ = before;
      return;
    }
  }
}

// The frame takes the selection's own rectangle (its size and pivot), so that it frames a small
// speaker as closely as a card.
void ZRBGameController::FitCursor(const SceneObject& selected) {
  const askisi::UiRect* rect = selected.GetUiRect();
  if (!rect) return;
  const askisi::Rect2 world = rect->WorldRect();
  const askisi::Vec3 scale = cursor->WorldScale();
  // Both are divisors below; a cursor scaled to nothing keeps its old size.
  if (scale.x == 0 || scale.y == 0) return;
  // With both anchors at one point, sizeDelta is the full size and no longer depends on the
  // parent's.
  cursor->anchorMin = cursor->anchorMax;
  // World size is turned into the cursor's own units: a card 300 wide under a cursor scale of 2
  // needs a width of 150.
  cursor->sizeDelta = {world.width / scale.x, world.height / scale.y};
  cursor->pivot = rect->pivot;
  // Set again because the pivot has just changed and the position refers to it; the position given
  // in OnUpdate was for the old pivot.
  cursor->SetWorldPosition(selected.GetPlacement().WorldPosition());
}

void ZRBGameController::Pause(bool showMenu) {
  isPaused = true;
  Engine::Current().clock.timeScale = 0;
  // Remembered before the menu opens and the cards are hidden, since either may move the
  // selection. Unpause puts it back.
  if (eventSystem) buttonBeforePause = eventSystem->Selected();
  if (showMenu) {
    if (pauseCanvas) pauseCanvas->Owner().SetActive(true);
    // Hides the controller's own object too, which is why the timed routines begin with
    // SurviveHiding.
    Owner().SetActive(false);
  }
}

// Undoes both forms of Pause: closing the menu and showing this object change nothing after
// Pause(false). The selection is restored last, when its button is visible again.
void ZRBGameController::Unpause() {
  isPaused = false;
  Engine::Current().clock.timeScale = 1;
  if (pauseCanvas) pauseCanvas->Owner().SetActive(false);
  Owner().SetActive(true);
  if (eventSystem) eventSystem->SetSelected(buttonBeforePause.get());
}

// ---------------------------------------------------------------- registration

void ZRBGameController::Describe(askisi::TypeDescriber<ZRBGameController>& d) {
  d.State("eventSystem", &ZRBGameController::eventSystem).State("pairsType", &ZRBGameController::pairsType);
  // The pair lists, from the kinds' table, in the order they are declared.
  std::vector<const PairKind*> lists;
  // Only pointers are collected and sorted, so the table keeps its own order, which decides in
  // OnStart which kind is played.
  for (const PairKind& kind : PairKinds())
    lists.push_back(&kind);
  // Stable, so kinds with equal declared values keep the table's order and the registration comes
  // out the same each time.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const PairKind* a, const PairKind* b) { return a->declared < b->declared; });
  for (const PairKind* kind : lists)
    kind->describe(d, *kind);
  // Help and Internal follow the entry they belong to, so an entry must be moved together with
  // them. The strings are separate from the member names: renaming a member leaves its registered
  // name as it is.
  d.Field("defaultButton", &ZRBGameController::defaultButton)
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
      .Help("the preference the best score since it was last recorded is kept in, for the high-score table")
      .Field("answerPicksTheOnlyPrompt", &ZRBGameController::answerPicksTheOnlyPrompt)
      .Help("questions: with one question left, a tap on an answer answers it")
      .Field("markMatched", &ZRBGameController::markMatched)
      .Help("the cards of a matched pair take matchedColor, in full")
      .Field("matchedColor", &ZRBGameController::matchedColor)
      .Field("cursorFitsSelection", &ZRBGameController::cursorFitsSelection)
      .Help("the key cursor takes the size of what it frames (a card, a speaker)")
      .Field("levelBanner", &ZRBGameController::levelBanner)
      .Field("levelBannerSeconds", &ZRBGameController::levelBannerSeconds)
      .Field("levelPraise", &ZRBGameController::levelPraise)
      .Help("words of praise the level banner says in turn, above the new level's name")
      .Field("flashRightPartner", &ZRBGameController::flashRightPartner)
      .Field("flashColor", &ZRBGameController::flashColor)
      .Field("flashSeconds", &ZRBGameController::flashSeconds)
      .Field("flashTimes", &ZRBGameController::flashTimes)
      .Field("missedLabel", &ZRBGameController::missedLabel)
      .Field("missedTitle", &ZRBGameController::missedTitle)
      .Field("missedTitleOne", &ZRBGameController::missedTitleOne)
      .Help("before a single pair missed, where the language says it otherwise (\"\": missedTitle)")
      .Field("missedNoneText", &ZRBGameController::missedNoneText)
      .Field("nothingMatchedText", &ZRBGameController::nothingMatchedText)
      .Help("the missed label's text when no pair was matched (no praise without a right answer)")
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
