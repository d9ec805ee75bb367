// Main2: the label of its records is its one setting; it writes when it starts.
#include "game/records/Main2.h"

void Main2::Describe(askisi::TypeDescriber<Main2>& d) {
  d.Help(
      "when the exercise starts, adds a dated record (name, date and time, wrong answers) to the results log "
      "Log2.txt, which the results review (RC_Review) lists under "
      "«Εικόνες» "
      "(its GetText2); used by picture exercises (picture and word, picture and sound, picture and picture)");
  d.Field<std::string>("wrongAnswersLabel", &Main2::wrongAnswersLabel)
      .Help("the text before the number of wrong answers in each record (one line)");
}
