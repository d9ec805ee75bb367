/*
 * Packs result rows into short texts that each fit one QR code, and reads such a text back into
 * the results table. Rows become JSON arrays, deflated and put in base64url by the exercise link's
 * functions, behind a header with the version and the code's place in its set. Decoding checks the
 * header, the stream and then each value, and gives either all the rows of a code or an error.
 * RowsToHandOver picks the rows of one learner that are still to be sent.
 */
#include "game/share/ResultsCode.h"

#include <cmath>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/TextForms.h"
#include "game/share/ExerciseLink.h"

namespace askisi {
namespace {

constexpr std::string_view kPrefix = "askisi-r";
constexpr int kVersion = 1;
// What one code can inflate to: a few hundred bytes of rows; a larger stream is not ours.
constexpr size_t kMaxCodeBytes = 16 * 1024;
// Whole numbers a row holds, as the game writes them.
constexpr int kMaxNumber = 1'000'000;
// Counted in UTF-8 bytes, not letters: 200 bytes are 100 Greek letters.
constexpr size_t kMaxText = 200;

const char* const kForeign = "Αυτός ο κωδικός δεν είναι της Άσκησης.";
const char* const kNewer =
    "Ο κωδικός φτιάχτηκε με νεότερη έκδοση της Άσκησης: άνοιξε τη σελίδα με την πιο πρόσφατη έκδοση.";
const char* const kDamaged = "Ο κωδικός δεν διαβάστηκε σωστά. Σκάναρέ τον ξανά.";

// A row is nine values without names, known by position alone, so DecodeResultsCode must read them
// in this order. Seconds are rounded to whole ones (59.6 gives 60), and an unknown best score is
// null, which keeps it apart from 0.
nlohmann::json RowJson(const ResultRow& r) {
  return nlohmann::json::array({r.learner, r.exercise, r.started, std::llround(r.seconds), r.score,
                                r.maxScore ? nlohmann::json(*r.maxScore) : nlohmann::json(), r.mistakes,
                                r.level, r.finished ? 1 : 0});
}

// The second of three codes begins "askisi-r1:2/3:".
std::string Code(int part, int parts, const nlohmann::json& rows) {
  return std::string(kPrefix) + std::to_string(kVersion) + ":" + std::to_string(part) + "/" +
         std::to_string(parts) + ":" + Base64UrlEncode(ZlibDeflate(rows.dump()));
}

// Refuses 4.0 as well as 4.5, since both are floating point in JSON. An unsigned number too large
// for int64_t turns negative in the conversion and fails the lower bound, which is 0 or 1 in the
// calls here.
bool Number(const nlohmann::json& v, int min, int32_t& out) {
  if (!v.is_number_integer()) return false;
  const int64_t n = v.get<int64_t>();
  if (n < min || n > kMaxNumber) return false;
  out = static_cast<int32_t>(n);
  return true;
}

// out is overwritten even when the text is refused, so a caller must discard it on false.
bool Text(const nlohmann::json& v, bool required, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return (!required || !out.empty()) && out.size() <= kMaxText && IsValidUtf8(out) &&
         out.find('\0') == std::string::npos;
}

// "K/N" with 1 ≤ K ≤ N ≤ 99.
bool PartOf(std::string_view s, int& part, int& parts) {
  const size_t slash = s.find('/');
  if (slash == std::string_view::npos) return false;
  auto whole = [](std::string_view t, int& v) {
    if (t.empty() || t.size() > 2) return false;
    v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    return true;
  };
  // Two digits at most keep the numbers within 99; "0/2" and "3/2" are refused by the last two
  // tests.
  return whole(s.substr(0, slash), part) && whole(s.substr(slash + 1), parts) && part >= 1 && part <= parts;
}

}  // namespace

// Fills each code with as many rows as fit, in the order given, before starting the next. The
// compressed length cannot be added up row by row, so the whole group is encoded again for each
// row tried.
std::vector<std::string> EncodeResultsCodes(const std::vector<ResultRow>& rows, int maxVersion) {
  // "K/N" is written once the number of codes is known; room is kept for two digits of each.
  const size_t capacity = QrByteCapacity(maxVersion) - 2;
  std::vector<nlohmann::json> groups;
  nlohmann::json current = nlohmann::json::array();
  for (const ResultRow& r : rows) {
    nlohmann::json with = current;
    with.push_back(RowJson(r));
    if (Code(1, 1, with).size() <= capacity) {
      current = std::move(with);
      continue;
    }
    if (!current.empty()) groups.push_back(std::move(current));
    current = nlohmann::json::array({RowJson(r)});
    // A row too long even for a code of its own goes into none, and the next row starts with an
    // empty group.
    if (Code(1, 1, current).size() > capacity) current = nlohmann::json::array();
  }
  if (!current.empty()) groups.push_back(std::move(current));
  std::vector<std::string> codes;
  // PartOf reads no number above 99, so groups after the 99th get no code.
  const int n = static_cast<int>(std::min<size_t>(groups.size(), 99));
  for (int i = 0; i < n; ++i)
    codes.push_back(Code(i + 1, n, groups[static_cast<size_t>(i)]));
  return codes;
}

ResultsCode DecodeResultsCode(std::string_view text) {
  ResultsCode code;
  // Starts from a fresh result, so that the part numbers and rows read before the failure do not
  // come back with the error.
  auto fail = [&code](const char* why) {
    code = ResultsCode{};
    code.error = why;
    return code;
  };
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  if (text.substr(0, kPrefix.size()) != kPrefix) return fail(kForeign);
  text.remove_prefix(kPrefix.size());
  const size_t colon = text.find(':');
  // One to four characters of version, so the number stays at 9999 or less.
  if (colon == std::string_view::npos || colon == 0 || colon > 4) return fail(kForeign);
  int version = 0;
  for (char c : text.substr(0, colon)) {
    if (c < '0' || c > '9') return fail(kForeign);
    version = version * 10 + (c - '0');
  }
  // Comes before the rest is read, so a newer code is reported as newer and not as damaged.
  if (version > kVersion) return fail(kNewer);
  if (version < 1) return fail(kForeign);
  text.remove_prefix(colon + 1);
  const size_t second = text.find(':');
  if (second == std::string_view::npos || !PartOf(text.substr(0, second), code.part, code.parts))
    return fail(kDamaged);
  const std::optional<std::string> bytes = Base64UrlDecode(text.substr(second + 1));
  if (!bytes) return fail(kDamaged);
  const Inflated inflated = ZlibInflate(*bytes, kMaxCodeBytes);
  if (inflated.status != Inflated::Status::ok) return fail(kDamaged);
  const nlohmann::json rows = nlohmann::json::parse(inflated.bytes, nullptr, false);
  // JSON that does not parse is a discarded value, not an array, and is refused here too.
  if (!rows.is_array() || rows.empty()) return fail(kDamaged);
  for (const nlohmann::json& r : rows) {
    ResultRow row;
    // Numbers whose field in the row has another type are read here first and converted after all
    // the checks.
    int32_t seconds = 0, finished = 0, maxScore = 0;
    // The tests run left to right: the array and its size come first because the indexing after
    // them relies on nine values. One bad value refuses the whole code.
    if (!r.is_array() || r.size() != 9 || !Text(r[0], false, row.learner) ||
        !Text(r[1], true, row.exercise) || !Text(r[2], true, row.started) || !Number(r[3], 0, seconds) ||
        !Number(r[4], 0, row.score) || !(r[5].is_null() || Number(r[5], 0, maxScore)) ||
        !Number(r[6], 0, row.mistakes) || !Number(r[7], 1, row.level) || !Number(r[8], 0, finished) ||
        finished > 1)
      return fail(kDamaged);
    // The time must be one the table reads back with its offset, as the game writes it.
    if (row.started.size() < 20 || !ResultsTable::ParseIsoTime(row.started) ||
        ResultsTable::WithUtcOffset(row.started) != row.started)
      return fail(kDamaged);
    row.seconds = seconds;
    row.finished = finished == 1;
    if (!r[5].is_null()) row.maxScore = maxScore;
    code.rows.push_back(std::move(row));
  }
  return code;
}

// Each code is imported by itself and nothing is remembered between calls, so the codes of a set
// can be read in any order.
ResultsImport ImportResultsCode(std::string_view text) {
  ResultsImport result;
  ResultsCode code = DecodeResultsCode(text);
  if (!code.error.empty()) {
    result.error = code.error;
    return result;
  }
  result.ok = true;
  result.part = code.part;
  result.parts = code.parts;
  result.added = ResultsTable::Import(code.rows);
  // The rest of the code's rows: those the table's import found it already had, or that came
  // twice.
  result.known = code.rows.size() - result.added;
  return result;
}

std::vector<ResultRow> RowsToHandOver(const std::vector<ResultRow>& rows, const std::string& learner,
                                      const std::string& handedOverUpTo, size_t limit) {
  // With no mark, or one that cannot be read as a time, no row is held back for its age.
  const auto mark = handedOverUpTo.empty() ? std::nullopt : ResultsTable::ParseIsoTime(handedOverUpTo);
  std::vector<ResultRow> out;
  for (const ResultRow& r : rows) {
    if (r.learner != learner) continue;
    const auto at = ResultsTable::ParseIsoTime(r.started);
    // Moments are compared, not texts: "2026-10-25T03:10:00+02:00" is later than
    // "2026-10-25T03:30:00+03:00" though it sorts before it. A row at the mark itself counts as
    // handed over; one whose time cannot be read is kept.
    if (mark && at && *at <= *mark) continue;
    out.push_back(r);
  }
  // Drops from the front, so the last rows stay: of 12 with a limit of 10, the first two go.
  if (out.size() > limit) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(limit));
  return out;
}

}  // namespace askisi
