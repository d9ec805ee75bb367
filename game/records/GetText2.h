// GetText2: the results log viewer of "/Log2.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogViewer.h"

class GetText2 : public ResultsLogViewer {
 public:
  GetText2() : ResultsLogViewer("/Log2.txt", /*checkSettings=*/false) {}
  GetText2(const GetText2&) = default;

  static void Describe(askisi::TypeDescriber<GetText2>& d);
};
