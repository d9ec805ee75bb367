// The game's side of a learning platform's SCORM run-time in the browser: each exercise's start,
// answers and end go to the page (web/askisi-scorm.js), which tells the platform; the learner's
// name and the stars kept from an earlier launch come back from it. In the browser build only;
// elsewhere StartScormBridge does nothing.
#pragma once

namespace askisi {

// Once the data folder and the preference store are open and before the first scene: takes the
// platform's learner name as the stored learner name (so no name entry is needed), shows the
// stars kept by the platform as the game's own, and starts telling the page of every exercise.
// Nothing happens when the page found no platform.
void StartScormBridge();

}  // namespace askisi
