// The live region's queue: kept per process, as the page has one live region.
#include "engine/ui/AccessibleAnnouncer.h"

#include "engine/ui/AccessibleTree.h"

namespace askisi {
namespace {
// Each accepted text goes into two lists: a queue emptied when taken, and a capped history that
// taking leaves alone.
constexpr size_t kRecent = 64;
std::vector<std::string>& Waiting() {
  static std::vector<std::string> texts;
  return texts;
}
std::vector<std::string>& Recent() {
  static std::vector<std::string> texts;
  return texts;
}
}  // namespace

void Announce(const std::string& text) {
  // Only the last waiting text is compared: A, B, A queues all three, and a text already taken can
  // be queued again.
  if (text.empty() || (!Waiting().empty() && Waiting().back() == text)) return;
  Waiting().push_back(text);
  Recent().push_back(text);
  // One text is added per call, so dropping one holds the cap: the 65th pushes out the first.
  if (Recent().size() > kRecent) Recent().erase(Recent().begin());
}

std::vector<std::string> TakeAnnouncements() {
  std::vector<std::string> out;
  out.swap(Waiting());
  return out;
}

// The reference is to the live list, so later announcements change what the caller sees.
const std::vector<std::string>& RecentAnnouncements() {
  return Recent();
}

std::string WithNames(const std::string& lead, const SceneObject* a, const SceneObject* b) {
  const std::string first = a ? FoundName(*a) : std::string(), second = b ? FoundName(*b) : std::string();
  // A null object counts as nameless; if both names are empty, this yields the empty second and
  // lead is returned alone.
  std::string names = first.empty() || first == second ? second
                      : second.empty()                 ? first
                                                       : first + " – " + second;
  return names.empty() ? lead : lead + " " + names;
}

void ClearAnnouncements() {
  Waiting().clear();
  Recent().clear();
}

}  // namespace askisi
