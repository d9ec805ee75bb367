// Unicode normal forms for file names: a name copied from some systems spells "ά" as "α" and a
// combining acute accent (decomposed), others as one character (composed). Both are the same name
// to a teacher; the content folder finds a file whichever form its name and the scene file use.
// Covers the accented Latin and Greek letters (Latin-1, Latin Extended-A/B and Additional, Greek).
#pragma once
#include <cstddef>
#include <string>

namespace askisi {

// The text with each composed letter of those ranges written as its base letter and combining
// marks (canonical decomposition, applied until nothing is left to split).
std::string DecomposedForm(const std::string& utf8);

// True when two texts are the same once decomposed.
inline bool SameUnicodeName(const std::string& a, const std::string& b) {
  return a == b || DecomposedForm(a) == DecomposedForm(b);
}

}  // namespace askisi
