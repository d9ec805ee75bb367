// GetText2: the two settings of a results log viewer.
#include "game/records/GetText2.h"

void GetText2::Describe(askisi::TypeDescriber<GetText2>& d) {
  DescribeSettings(d);
}
