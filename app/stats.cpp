// The one statistics record of the program.
#include "app/stats.h"

MonthlyStats stats{};
