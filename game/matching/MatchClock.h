// The learner's clock setting for matching games, as a table of modes: the value the settings
// screen stores under the controller's `clockPref` key, and what the mode does to the clock.
#pragma once
#include <string>
#include <vector>

namespace Zorbel {

enum class ClockMode { Normal, Off, Double };

struct ClockModeRow {
  ClockMode mode;
  const char* value;  // as stored in the preference (and written by the settings screen)
  float timeFactor;   // on the scene's `time` and `timeBonus`
  bool runsOut;       // time counts down and its end ends the game
  bool shown;         // the clock ("TimerIcon") stays on screen
};

// Every mode; the first is the one a missing or unknown value stands for.
const std::vector<ClockModeRow>& ClockModes();
// The row of a stored value: an unknown value, or none, is the first row.
const ClockModeRow& ClockModeOf(const std::string& value);

}  // namespace Zorbel
