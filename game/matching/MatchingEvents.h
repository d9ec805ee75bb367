// What a matching-pairs game tells the learning events: its start (the pairs it can give) and each
// pair judged, described by what the learner saw on the two cards.
#pragma once
#include "engine/core/Placement.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

// The controller's game starts: tells LearningEvents::Started (when it records results).
void TellMatchingStarted(const ZRBGameController& game);
// The second pick `picked` was judged against the first, `first` (may be none): right or wrong.
void TellPairJudged(const ZRBGameController& game, const askisi::Placement* first,
                    const askisi::Placement& picked, bool correct);
// The pairs the list in play holds (those the game can build), the game's highest score.
int32_t MatchingMaxScore(const ZRBGameController& game);

}  // namespace Zorbel
