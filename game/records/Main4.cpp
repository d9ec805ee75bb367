// Main4: the label of its records is its one setting; it writes when it starts.
#include "game/records/Main4.h"

void Main4::Describe(askisi::TypeDescriber<Main4>& d) {
  d.Help(
      "when the exercise starts, adds a dated record (name, date and time, wrong answers) to the results log "
      "Log4.txt, which the results review (RC_Review) lists under «Σύρε "
      "και άφησε» "
      "(its GetText4); used by drag-and-drop exercises");
  d.Field<std::string>("wrongAnswersLabel", &Main4::wrongAnswersLabel)
      .Help("the text before the number of wrong answers in each record (one line)");
}
