// Main4: the results log writer of "/Log4.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogWriter.h"

class Main4 : public ResultsLogWriter {
 public:
  Main4() : ResultsLogWriter("/Log4.txt") {}
  Main4(const Main4&) = default;

  static void Describe(askisi::TypeDescriber<Main4>& d);
};
