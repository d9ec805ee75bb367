// Main2: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main2.h"

void Main2::Describe(askisi::TypeDescriber<Main2>& d) {
  d.Help(
      "writes the score to the results log Log2.txt, which the results review (RC_Review) lists under "
      "«Εικόνες» "
      "(its GetText2); used by picture exercises (picture and word, picture and sound, picture and picture)");
}
