// start_month: the steps that follow the choice of a month.
#include "app/month_sequence.h"

#include "app/aggregation.h"
#include "editions/edition.h"

int start_month() {
  aggregate_month();
  edition.summary_step();
  // The main menu is not there yet: the sequence ends after the edition step.
  return 0;
}
