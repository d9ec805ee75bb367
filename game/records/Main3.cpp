// Main3: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main3.h"

void Main3::Describe(askisi::TypeDescriber<Main3>& d) {
  d.Help(
      "writes the score to the results log Log3.txt, which the results review (RC_Review) lists under "
      "«Λέξεις» "
      "(its GetText3); used by word exercises (word and word, questions)");
}
