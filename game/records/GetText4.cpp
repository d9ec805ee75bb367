// GetText4: the two settings of a results log viewer.
#include "game/records/GetText4.h"

void GetText4::Describe(askisi::TypeDescriber<GetText4>& d) {
  DescribeSettings(d);
}
