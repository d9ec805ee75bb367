// PairTextTextMulti: a prompt with its answer choices; correctAnswer is the position of the right
// choice in multiText (0 is the first).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/FieldTraits.h"

namespace Zorbel::Types {

struct PairTextTextMulti {
  std::string firstText;
  std::vector<std::string> multiText;
  int32_t correctAnswer = 0;

  static void Describe(askisi::RecordDescriber<PairTextTextMulti>& d) {
    d.Name("Zorbel.Types.PairTextTextMulti")
        .Field("firstText", &PairTextTextMulti::firstText)
        .Field("multiText", &PairTextTextMulti::multiText)
        .Field("correctAnswer", &PairTextTextMulti::correctAnswer);
  }
};

}  // namespace Zorbel::Types
