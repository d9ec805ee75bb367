// GetText3: the two settings of a results log viewer.
#include "game/records/GetText3.h"

void GetText3::Describe(askisi::TypeDescriber<GetText3>& d) {
  DescribeSettings(d);
}
