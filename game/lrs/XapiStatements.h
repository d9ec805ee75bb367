// XapiStatements: the statements an exercise makes (attempted at its start, answered for each
// answer, completed and passed or failed at its end), with Greek display names, and the value
// forms they need: ISO 8601 durations, timestamps with their UTC offset, new statement ids.
#pragma once
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "game/lrs/LrsSettings.h"
#include "game/records/LearningEvents.h"

namespace askisi {

// "PT1M34.5S": hours and minutes when there are any, seconds to the hundredth (no trailing
// zeros); negative or NaN counts as 0.
std::string IsoDuration(double seconds);
// "2027-01-03T23:10:05.250+02:00": local time to the millisecond with its offset from UTC
// (offsetMinutes; "+00:00" for UTC).
std::string IsoTimestamp(std::chrono::system_clock::time_point t, int offsetMinutes);
// This machine's offset from UTC at t, in minutes.
int LocalOffsetMinutes(std::chrono::system_clock::time_point t);
// A new random (version 4) UUID.
std::string NewUuid();

class XapiStatements {
 public:
  explicit XapiStatements(LrsSettings settings) : s_(std::move(settings)) {}
  // Each gives a complete statement with a new id and `timestamp` as its time.
  nlohmann::json Attempted(const ExerciseInfo& e, const std::string& timestamp) const;
  nlohmann::json Answered(const ExerciseInfo& e, const AnswerInfo& a, const std::string& timestamp) const;
  nlohmann::json Completed(const ExerciseInfo& e, const ResultRow& r, const std::string& timestamp) const;
  // passed or failed: the scaled score against the mastery setting.
  nlohmann::json Judged(const ExerciseInfo& e, const ResultRow& r, const std::string& timestamp) const;

  void SetActor(nlohmann::json actor) { s_.actor = std::move(actor); }
  std::string ExerciseIri(const std::string& scene) const;
  std::string InteractionIri(const std::string& scene, const std::string& interaction) const;
  // result.score of a row: raw, min 0, max (the row's or the exercise's most points, never
  // below raw), scaled from 0 to 1; no max when neither is known.
  static nlohmann::json Score(const ResultRow& r, std::optional<int32_t> maxScore);

 private:
  nlohmann::json Base(const char* verb, const char* display, const std::string& timestamp) const;
  nlohmann::json ExerciseObject(const ExerciseInfo& e) const;
  nlohmann::json Context(const ExerciseInfo* parent) const;
  LrsSettings s_;
};

}  // namespace askisi
