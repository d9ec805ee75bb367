// Main3: the results log writer of "/Log3.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogWriter.h"

class Main3 : public ResultsLogWriter {
 public:
  Main3() : ResultsLogWriter("/Log3.txt") {}
  Main3(const Main3&) = default;

  static void Describe(askisi::TypeDescriber<Main3>& d);
};
