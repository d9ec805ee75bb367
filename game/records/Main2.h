// Main2: the results log writer of "/Log2.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogWriter.h"

class Main2 : public ResultsLogWriter {
 public:
  Main2() : ResultsLogWriter("/Log2.txt") {}
  Main2(const Main2&) = default;

  static void Describe(askisi::TypeDescriber<Main2>& d);
};
