// start_month: the steps that follow the choice of a month.
#include "program/app/month_sequence.h"

#include "program/app/aggregation.h"
#include "program/app/main_menu.h"
#include "program/editions/edition.h"

int start_month() {
  aggregate_month();
  edition.summary_step();
  return run_main_menu();
}
