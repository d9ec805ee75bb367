// Main4: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main4.h"

void Main4::Describe(askisi::TypeDescriber<Main4>& d) {
  d.Help(
      "writes the score to the results log Log4.txt, which the results review (RC_Review) lists under «Σύρε "
      "και άφησε» "
      "(its GetText4); used by drag-and-drop exercises");
}
