// What a quiz tells the learning events: its start (one point a question) and each answer given.
#pragma once
#include "game/records/QuizRound.h"

// The quiz starts: tells LearningEvents::Started (when it records results).
void TellQuizStarted(const QuizRound& quiz);
// The learner answered the question in play, right or wrong.
void TellQuizAnswer(const QuizRound& quiz, bool right);
