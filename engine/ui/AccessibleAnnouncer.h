// The live region's texts: what a seeing learner sees happen (right or wrong, the score, a level
// starting), said by a screen reader. The game announces; the page takes them each frame.
#pragma once
#include <string>
#include <vector>

namespace askisi {

class SceneObject;

// Queues a text for the screen reader. An empty text, or one the same as the text still waiting
// before it, is dropped: one event says its text once.
void Announce(const std::string& text);
// The texts announced since the last call, oldest first (the page's live region takes them).
std::vector<std::string> TakeAnnouncements();
// The last texts announced (at most 64, oldest first), taken or not: for tests and the state dump.
const std::vector<std::string>& RecentAnnouncements();
// "lead a – b": `lead`, then the names the two objects show (FoundName; one of them when both are
// the same word, none when neither shows one). For a pair judged right or wrong.
std::string WithNames(const std::string& lead, const SceneObject* a, const SceneObject* b);

// Forgets every text (a test's or a new session's start).
void ClearAnnouncements();

}  // namespace askisi
