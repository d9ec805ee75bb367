// The results code: a learner's results rows carried back to the teacher by QR, with no server.
// Each code is "askisi-r1:K/N:" then base64url of the zlib-deflated rows, and holds whole rows,
// so each code read adds its own rows whatever the order and however many of the N were read.
// A row's key is its learner, exercise and start time: a teacher's import adds each row once
// however often its code is scanned.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/records/ResultsTable.h"
#include "game/share/QrCode.h"

namespace askisi {

// The largest code a phone's camera reads off a screen at arm's length.
inline constexpr int kResultsQrMaxVersion = 10;

// The rows in as few codes as hold them, each code fitting a QR code of maxVersion at level M, in
// the rows' order. A row too long for a code on its own (it cannot be: names are short) is left
// out rather than breaking the others.
std::vector<std::string> EncodeResultsCodes(const std::vector<ResultRow>& rows,
                                            int maxVersion = kResultsQrMaxVersion);

struct ResultsCode {
  int part = 0, parts = 0;  // "part/parts" as the code says, from 1
  std::vector<ResultRow> rows;
  std::string error;  // in Greek, for the teacher; the rest is empty then
};

// The rows of one code; a code that is not one of ours, from a newer version, or damaged gives
// its message, and rows that break the rules of the results table (an unreadable time, a score
// below zero, text that is not UTF-8) refuse the whole code.
ResultsCode DecodeResultsCode(std::string_view text);

// What a teacher's import of a code did: rows added to the results table and rows it had already.
struct ResultsImport {
  bool ok = false;
  int part = 0, parts = 0;
  size_t added = 0, known = 0;
  std::string error;
};
ResultsImport ImportResultsCode(std::string_view text);

// The rows a learner has not handed over yet: those of the learner named, newest last, after the
// handed-over mark (an ISO 8601 start time, "" for none), at most `limit` (the newest).
std::vector<ResultRow> RowsToHandOver(const std::vector<ResultRow>& rows, const std::string& learner,
                                      const std::string& handedOverUpTo, size_t limit);

}  // namespace askisi
