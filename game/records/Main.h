// Main: the results log writer of "/Log.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogWriter.h"

class Main : public ResultsLogWriter {
 public:
  Main() : ResultsLogWriter("/Log.txt") {}
  Main(const Main&) = default;

  static void Describe(askisi::TypeDescriber<Main>& d);
};
