// start_month: the steps that follow the choice of a month.
#include "app/month_sequence.h"

#include "app/aggregation.h"
#include "app/main_menu.h"
#include "editions/edition.h"

int start_month() {
  aggregate_month();
  edition.summary_step();
  return run_main_menu();
}
