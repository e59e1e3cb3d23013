// The one statistics record of the program.
#include "program/app/stats.h"

MonthlyStats stats{};
