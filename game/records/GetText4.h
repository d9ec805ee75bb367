// GetText4: the results log viewer of "/Log4.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogViewer.h"

class GetText4 : public ResultsLogViewer {
 public:
  GetText4() : ResultsLogViewer("/Log4.txt", /*checkSettings=*/false) {}
  GetText4(const GetText4&) = default;

  static void Describe(askisi::TypeDescriber<GetText4>& d);
};
