// XapiStatements: the verbs are ADL's own IRIs, which every record store's reports know; the
// display names are the Greek words a teacher reads in those reports.
#include "game/lrs/XapiStatements.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

namespace askisi {
namespace {

// Builds xAPI statements as JSON. Each statement starts in Base with an id, the actor, a verb and
// the caller's timestamp text; the method for its kind then adds the object, a result where there
// is one, and the context. The settings in s_ are read anew for each statement, so SetActor
// affects only those built after it. Judged takes its pass or fail from the same Score that
// Completed reports, so the two agree for the same row.
const char* const kVerbs = "http://adlnet.gov/expapi/verbs/";
const char* const kLanguage = "el-GR";

nlohmann::json Greek(const std::string& text) {
  return {{kLanguage, text}};
}

// Prints with a fixed number of decimals, then strips zeros from the end: 34.50 becomes "34.5" and
// 5.00 becomes "5". The test for a point keeps a whole number such as "100" from losing its zeros.
std::string Trimmed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0')
      s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

std::string IsoDuration(double seconds) {
  // Written as a negated test so that NaN, which fails every comparison, ends here too.
  if (!(seconds > 0)) return "PT0S";
  // Rounding comes before the split so that a carry reaches the minutes: 59.999 becomes 6000
  // hundredths and gives "PT1M", not "PT60S". 94.5 becomes 9450, which is 1 minute and 3450
  // hundredths.
  long long hundredths = std::llround(seconds * 100);
  const long long h = hundredths / 360000;
  hundredths -= h * 360000;
  const long long m = hundredths / 6000;
  hundredths -= m * 6000;
  std::string out = "PT";
  if (h) out += std::to_string(h) + "H";
  if (m) out += std::to_string(m) + "M";
  // Zero seconds are left out after hours or minutes, but written when nothing else is: 0.004
  // rounds to 0 hundredths and must still give "PT0S".
  if (hundredths || (!h && !m)) out += Trimmed(static_cast<double>(hundredths) / 100.0, 2) + "S";
  return out;
}

int LocalOffsetMinutes(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  // tm_gmtoff is in seconds, positive east of UTC, and includes the daylight saving in force at t,
  // so the offset belongs to that moment and not to today.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string IsoTimestamp(std::chrono::system_clock::time_point t, int offsetMinutes) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  long long whole = ms / 1000, milli = ms % 1000;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -250 ms
  // gives 0 and -250, put right here to -1 s and 750 ms.
  if (milli < 0) {
    milli += 1000;
    whole -= 1;
  }
  // Adding the offset and then reading the result as UTC gives the local clock face for any
  // offset, without using the machine's own zone.
  const std::time_t shifted = static_cast<std::time_t>(whole + offsetMinutes * 60LL);
  std::tm tm{};
  gmtime_r(&shifted, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  const int off = std::abs(offsetMinutes);
  char buf[64];
  // The sign is written apart from the digits because -30 / 60 is 0 and would lose it; -90 gives
  // "-01:30".
  std::snprintf(buf, sizeof buf, "%s.%03lld%c%02d:%02d", date, milli, offsetMinutes < 0 ? '-' : '+', off / 60,
                off % 60);
  return buf;
}

std::string NewUuid() {
  static std::random_device device;
  static std::mt19937_64 gen(
      (static_cast<uint64_t>(device()) << 32) ^ device() ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // a supplies the first three groups of digits and b the last two; the fixed version and variant
  // bits overwrite random ones.
  uint64_t a = gen(), b = gen();
  a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // the RFC 4122 variant
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(a >> 32), static_cast<unsigned long long>((a >> 16) & 0xFFFF),
                static_cast<unsigned long long>(a & 0xFFFF), static_cast<unsigned long long>(b >> 48),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  return buf;
}

std::string XapiStatements::ExerciseIri(const std::string& scene) const {
  // A urn: base is extended with ':' and any other with '/'. Changing this gives an exercise a new
  // id, and its earlier statements no longer belong to the same activity.
  return s_.activityBase + (s_.activityBase.rfind("urn:", 0) == 0 ? ":" : "/") + scene;
}

std::string XapiStatements::InteractionIri(const std::string& scene, const std::string& interaction) const {
  return ExerciseIri(scene) + (s_.activityBase.rfind("urn:", 0) == 0 ? ":" : "/") + interaction;
}

nlohmann::json XapiStatements::Base(const char* verb, const char* display,
                                    const std::string& timestamp) const {
  return {{"id", NewUuid()},
          {"actor", s_.actor},
          {"verb", {{"id", std::string(kVerbs) + verb}, {"display", Greek(display)}}},
          {"timestamp", timestamp}};
}

nlohmann::json XapiStatements::ExerciseObject(const ExerciseInfo& e) const {
  // The scene name stands in for an empty title, so the activity always has a name entry.
  return {{"objectType", "Activity"},
          {"id", ExerciseIri(e.scene)},
          {"definition",
           {{"type", "http://adlnet.gov/expapi/activities/assessment"},
            {"name", Greek(e.title.empty() ? e.scene : e.title)}}}};
}

// Only Answered passes a parent, since its object is one question inside the exercise; the others
// have the exercise itself as object. Empty settings leave their keys out instead of writing empty
// values.
nlohmann::json XapiStatements::Context(const ExerciseInfo* parent) const {
  nlohmann::json c = {{"language", kLanguage}, {"platform", "askisi"}};
  if (!s_.registration.empty()) c["registration"] = s_.registration;
  nlohmann::json activities = nlohmann::json::object();
  if (parent)
    activities["parent"] =
        nlohmann::json::array({{{"objectType", "Activity"}, {"id", ExerciseIri(parent->scene)}}});
  if (!s_.launchActivity.empty())
    activities["grouping"] = nlohmann::json::array({{{"objectType", "Activity"}, {"id", s_.launchActivity}}});
  if (!activities.empty()) c["contextActivities"] = activities;
  return c;
}

nlohmann::json XapiStatements::Score(const ResultRow& r, std::optional<int32_t> maxScore) {
  nlohmann::json score = {{"raw", r.score}, {"min", 0}};
  if (maxScore && *maxScore > 0) {
    // A score above the known maximum raises it: 12 of 10 is reported with max 12 and scaled 1, so
    // raw stays within min and max.
    const int32_t max = std::max(*maxScore, r.score);
    score["max"] = max;
    score["scaled"] = std::clamp(static_cast<double>(std::max(r.score, 0)) / max, 0.0, 1.0);
  }
  // A negative score lowers min to itself for the same reason, while scaled stays at 0.
  if (r.score < 0) score["min"] = r.score;
  return score;
}

nlohmann::json XapiStatements::Attempted(const ExerciseInfo& e, const std::string& timestamp) const {
  nlohmann::json st = Base("attempted", "ξεκίνησε", timestamp);
  st["object"] = ExerciseObject(e);
  st["context"] = Context(nullptr);
  return st;
}

nlohmann::json XapiStatements::Answered(const ExerciseInfo& e, const AnswerInfo& a,
                                        const std::string& timestamp) const {
  nlohmann::json st = Base("answered", "απάντησε", timestamp);
  const bool matching = a.type == "matching";
  // xAPI writes a matching answer as source[.]target, so the prompt goes before the response. The
  // correct pattern below takes the same form, which lets the two be compared.
  const std::string response = matching ? a.prompt + "[.]" + a.response : a.response;
  nlohmann::json definition = {{"type", "http://adlnet.gov/expapi/activities/cmi.interaction"},
                               {"interactionType", matching ? "matching" : "choice"},
                               {"name", Greek(a.prompt.empty() ? a.interaction : a.prompt)}};
  if (!a.correctResponse.empty())
    definition["correctResponsesPattern"] =
        nlohmann::json::array({matching ? a.prompt + "[.]" + a.correctResponse : a.correctResponse});
  st["object"] = {
      {"objectType", "Activity"}, {"id", InteractionIri(e.scene, a.interaction)}, {"definition", definition}};
  st["result"] = {{"success", a.correct}, {"response", response}, {"duration", IsoDuration(a.latency)}};
  st["context"] = Context(&e);
  return st;
}

nlohmann::json XapiStatements::Completed(const ExerciseInfo& e, const ResultRow& r,
                                         const std::string& timestamp) const {
  nlohmann::json st = Base("completed", "ολοκλήρωσε", timestamp);
  st["object"] = ExerciseObject(e);
  // The row's own maximum goes first; the exercise's serves only when the row has none.
  st["result"] = {{"completion", true},
                  {"score", Score(r, r.maxScore ? r.maxScore : e.maxScore)},
                  {"duration", IsoDuration(r.seconds)}};
  st["context"] = Context(nullptr);
  return st;
}

nlohmann::json XapiStatements::Judged(const ExerciseInfo& e, const ResultRow& r,
                                      const std::string& timestamp) const {
  const nlohmann::json score = Score(r, r.maxScore ? r.maxScore : e.maxScore);
  // With no known maximum there is no scaled score and it counts as 0, which reaches only a
  // mastery of 0 or less. Mastery is in percent: 0.8 becomes 8000, against 80 * 100.
  const double scaled = score.contains("scaled") ? score["scaled"].get<double>() : 0.0;
  // Compared in hundredths, so 80 % of 10 points passes at exactly 8.
  const bool passed = r.finished && std::llround(scaled * 10000) >= s_.mastery * 100LL;
  nlohmann::json st = passed ? Base("passed", "πέτυχε", timestamp) : Base("failed", "απέτυχε", timestamp);
  st["object"] = ExerciseObject(e);
  st["result"] = {
      {"success", passed}, {"completion", true}, {"score", score}, {"duration", IsoDuration(r.seconds)}};
  st["context"] = Context(nullptr);
  return st;
}

}  // namespace askisi
