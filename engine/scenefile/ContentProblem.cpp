// How content problems read in the log and in the checker's output.
#include "engine/scenefile/ContentProblem.h"

namespace askisi {

std::string ContentProblem::Text() const {
  std::string out = file;
  // A line:column joins the file name the way compilers write it, so editors can jump there.
  bool lineColumn = !place.empty() && place[0] >= '0' && place[0] <= '9';
  if (!place.empty()) out += (out.empty() ? "" : lineColumn ? ":" : ": ") + place;
  if (!out.empty()) out += ": ";
  return out + message;
}

ContentProblem AssetError::AsProblem() const {
  std::string place = "object '" + object + "'";
  if (!component.empty()) place += ", component " + component;
  if (!field.empty()) place += ", field '" + field + "'";
  return {file, place, message};
}

std::string JoinProblems(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const auto& p : problems)
    out += (out.empty() ? "" : "\n") + p.Text();
  return out;
}

}  // namespace askisi
