// The end of a matching game: the game-over and victory sequences, the end panel's scores, stars
// and the pairs to practise, the results row; and the count of mistakes those are made from.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/AccessibleTree.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/PairKind.h"
#include "game/matching/StarRow.h"
#include "game/matching/ZRBGameController.h"
#include "game/records/ResultsTable.h"

namespace Zorbel {

using askisi::Engine;

// Counts mistakes during play and turns them, with the score and the time left, into the end panel
// and the results row. NoteMiss tallies misses by pair title in missedPairs and missedCounts,
// which share one index and must grow together. GameOver and Victory wait out their delay and pass
// their canvas to EndGame, which shows scores and feedback, announces the panel and records the
// row. Misses must be noted before that point to appear in it.
void ZRBGameController::NoteMiss(const askisi::Placement* first) {
  mistakes = mistakes + 1;
  if (!first) return;
  const std::string& name = first->Owner().name;
  if (name.rfind("Pair", 0) != 0) return;
  // "Pair3" gives position 3. A name without a valid number, or past the end of the list, leaves
  // the tally alone, though the mistake itself is already counted.
  const std::optional<int32_t> pair = askisi::ParseInt(std::string_view(name).substr(4));
  const PairKind* kind = FindPairKind(pairsType);
  if (!pair || *pair < 0 || !kind || static_cast<size_t>(*pair) >= kind->listLength(*this)) return;
  const std::string title = kind->steps.title(*this, static_cast<size_t>(*pair));
  if (title.empty()) return;
  // Pairs are told apart by title, so two with the same title share one count.
  auto it = std::find(missedPairs.begin(), missedPairs.end(), title);
  if (it == missedPairs.end()) {
    missedPairs.push_back(title);
    missedCounts.push_back(1);
  } else {
    missedCounts[static_cast<size_t>(it - missedPairs.begin())] += 1;
  }
}

askisi::TimedRoutine ZRBGameController::GameOver(float delay) {
  co_await askisi::SurviveHiding{};
  // Set before the wait, so the game already counts as over during the delay. Without a canvas the
  // routine then stops: no scores, no results row and no sound.
  isGameOver = true;
  co_await askisi::WaitSeconds{delay};
  if (!gameOverCanvas) co_return;
  EndGame(*gameOverCanvas, false);
  PlayClip(soundGameOver);
}

askisi::TimedRoutine ZRBGameController::Victory(float delay) {
  co_await askisi::SurviveHiding{};
  isGameOver = true;
  co_await askisi::WaitSeconds{delay};
  if (!victoryCanvas) co_return;
  // Like the game-over screen: the high score is kept even when a label is missing.
  EndGame(*victoryCanvas, true);
  PlayClip(soundVictory);
}

// The labels are filled before the panel's words are collected, otherwise the announcement would
// read out their old text.
void ZRBGameController::EndGame(askisi::Placement& canvas, bool won) {
  canvas.Owner().SetActive(true);
  ShowEndScores(canvas);
  ShowFeedback(canvas, won);
  askisi::Announce(askisi::ShownWords(canvas.Owner()));
  RecordResult(won);
}

void ZRBGameController::ShowEndScores(askisi::Placement& canvas) {
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = scoreLabelPrefix + askisi::FormatFloat(score);
  // An equal score is not a new best.
  if (score > highScore) {
    // Updated before the label below is written, so a new best shows at once.
    highScore = score;
    askisi::PreferenceStore::Current().SetFloat(HighScoreKey(), score);
  }
  if (askisi::Placement* p = canvas.FindChild("ScoreTexts/TextHighScore"))
    if (auto* label = p->GetComponent<askisi::TextLabel>())
      label->text = highScoreLabelPrefix + askisi::FormatFloat(highScore);
  // The best score since one was last recorded waits there: a worse game after it does not
  // take its place (whoever records it deletes the key).
  if (!lastScoreKey.empty()) {
    askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
    const int32_t whole = static_cast<int32_t>(std::lround(score));
    // The HasKey test lets the first score in even when it is 0, which would not beat the default
    // of 0.
    if (!store.HasKey(lastScoreKey) || whole > store.GetInt(lastScoreKey, 0))
      store.SetInt(lastScoreKey, whole);
  }
}

int32_t ZRBGameController::StarsFor(bool won, float score, int32_t pairsInAll, int32_t mistakes,
                                    float timeLeft, float time, int32_t threeStarMistakes,
                                    float threeStarTimeShare) {
  // Without points there are no stars, even for a win.
  if (score <= 0) return 0;
  // With a time of 60 and a share of 0.5, three stars need at least 30 seconds left as well as few
  // enough mistakes.
  if (won && mistakes <= threeStarMistakes && timeLeft >= threeStarTimeShare * time) return 3;
  if (won) return 2;
  // A lost game with at least half the pairs scored earns two stars: of 10 pairs, 5 points give
  // two and 4 give one. The test for more than 0 pairs keeps an empty list from passing as half
  // done.
  if (pairsInAll > 0 && 2 * score >= static_cast<float>(pairsInAll)) return 2;
  return 1;
}

std::vector<std::string> ZRBGameController::MostMissed(const std::vector<std::string>& titles,
                                                       const std::vector<int32_t>& counts, int32_t count) {
  std::vector<size_t> order;
  for (size_t i = 0; i < titles.size() && i < counts.size(); ++i)
    if (counts[i] > 0) order.push_back(i);
  // Positions are sorted rather than titles, and the stable sort keeps ties in the order they were
  // given: counts 1, 3, 1 for a, b, c with a limit of 2 give b, a.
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
          // With no pair to list, the score decides between the two texts.
          label->text = score > 0 ? missedNoneText : nothingMatchedText;
        } else {
          std::string text = most.size() == 1 && !missedTitleOne.empty() ? missedTitleOne : missedTitle;
          for (size_t i = 0; i < most.size(); ++i)
            text += (i == 0 ? " " : ", ") + most[i];
          label->text = text;
        }
      }
  // Only the stars depend on this setting; the pairs to practise are written either way.
  if (!starRating) return;
  stars =
      StarsFor(won, score, PairsInPlay(), mistakes, timeLeft, time, threeStarMistakes, threeStarTimeShare);
  if (askisi::Placement* p = canvas.FindChild(starsPath))
    if (auto* row = p->GetComponent<StarRow>()) {
      row->Show(stars);
      // No star earned: no row of grey stars either.
      p->Owner().SetActive(stars > 0);
    }
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  const std::string key = StarsKey(Engine::Current().SceneName());
  // Keeps the best result for the scene; a game without stars never creates the key.
  if (stars > store.GetInt(key, 0)) store.SetInt(key, stars);
}

void ZRBGameController::RecordResult(bool won) {
  if (!recordResults) return;
  askisi::ResultsTable::Record(
      start_.Row(static_cast<int32_t>(std::lround(score)), mistakes, currentLevel, won, PairsInPlay()));
}

int32_t ZRBGameController::PairsInPlay() const {
  const PairKind* kind = FindPairKind(pairsType);
  // The length of the kind's whole list, not the pairs on the table now; an unknown kind gives 0.
  return kind ? static_cast<int32_t>(kind->listLength(*this)) : 0;
}

void ZRBGameController::Restart() {
  Engine& engine = Engine::Current();
  engine.LoadScene(engine.SceneName());
}

void ZRBGameController::MainMenu() {
  Engine::Current().LoadScene(mainMenuLevelName);
}

std::string ZRBGameController::HighScoreKey() const {
  // The scene name makes the best score separate for each scene; changing the suffix would orphan
  // the stored scores.
  return Engine::Current().SceneName() + "HighScore";
}

}  // namespace Zorbel
