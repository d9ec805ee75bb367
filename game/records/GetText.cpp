// GetText: the two settings of a results log viewer.
#include "game/records/GetText.h"

void GetText::Describe(askisi::TypeDescriber<GetText>& d) {
  DescribeSettings(d);
}
