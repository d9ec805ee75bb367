// Main3: the label of its records is its one setting; it writes when it starts.
#include "game/records/Main3.h"

void Main3::Describe(askisi::TypeDescriber<Main3>& d) {
  d.Help(
      "when the exercise starts, adds a dated record (name, date and time, wrong answers) to the results log "
      "Log3.txt, which the results review (RC_Review) lists under "
      "«Λέξεις» "
      "(its GetText3); used by word exercises (word and word, questions)");
  d.Field<std::string>("wrongAnswersLabel", &Main3::wrongAnswersLabel)
      .Help("the text before the number of wrong answers in each record (one line)");
}
