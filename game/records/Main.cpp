// Main: the label of its records is its one setting; it writes when it starts.
#include "game/records/Main.h"

void Main::Describe(askisi::TypeDescriber<Main>& d) {
  d.Help(
      "when the exercise starts, adds a dated record (name, date and time, wrong answers) to the results log "
      "Log.txt, which the results review (RC_Review) lists under «Κουίζ» "
      "(its GetText); used by the quiz (RC_Quiz)");
  d.Field<std::string>("wrongAnswersLabel", &Main::wrongAnswersLabel)
      .Help("the text before the number of wrong answers in each record (one line)");
}
