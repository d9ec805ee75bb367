// The matching game's clock: the learner's clock mode, the display of the time left and the end
// of time.
#include "game/matching/MatchClock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

const std::vector<ClockModeRow>& ClockModes() {
  static const std::vector<ClockModeRow> modes = {
      {.mode = ClockMode::Normal, .value = "normal", .timeFactor = 1, .runsOut = true, .shown = true},
      {.mode = ClockMode::Off, .value = "off", .timeFactor = 1, .runsOut = false, .shown = false},
      {.mode = ClockMode::Double, .value = "double", .timeFactor = 2, .runsOut = true, .shown = true},
  };
  return modes;
}

const ClockModeRow& ClockModeOf(const std::string& value) {
  for (const ClockModeRow& row : ClockModes())
    if (value == row.value) return row;
  return ClockModes().front();
}

void ZRBGameController::ApplyClockSetting() {
  const ClockModeRow& mode = ClockModeOf(askisi::PreferenceStore::Current().GetString(clockPref, ""));
  clockRuns = mode.runsOut;
  time = time * mode.timeFactor;
  timeBonus = timeBonus * mode.timeFactor;
  if (!mode.shown && timerIcon) timerIcon->SetActive(false);
}

void ZRBGameController::CountDown(float delta) {
  if (clockRuns && timeLeft > 0) timeLeft = timeLeft - delta;
  if (clockRuns && timeLeft <= 10 && timeLeft > 0 && timeLeft + delta > 10)
    askisi::Announce("Δέκα δευτερόλεπτα ακόμη");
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

}  // namespace Zorbel
