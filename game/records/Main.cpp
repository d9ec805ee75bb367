// Main: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main.h"

void Main::Describe(askisi::TypeDescriber<Main>& d) {
  d.Help(
      "writes the score to the results log Log.txt, which the results review (RC_Review) lists under «Κουίζ» "
      "(its GetText); used by the quiz (RC_Quiz)");
}
