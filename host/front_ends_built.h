// The front ends this program is linked with, as its build defines them
// (RUKOSA_WITH_TTY, RUKOSA_WITH_WINDOW, RUKOSA_WITH_WEB): the one place that
// chooses among the sibling front ends. Included by the programs' mains only.
#pragma once
#include "host/front_end.h"

namespace host {

inline constexpr FrontEndMakers kFrontEndsBuilt{
#ifdef RUKOSA_WITH_TTY
    make_tty_front_end,
#else
    nullptr,
#endif
#ifdef RUKOSA_WITH_WINDOW
    make_window_front_end,
#else
    nullptr,
#endif
#ifdef RUKOSA_WITH_WEB
    make_web_front_end,
#else
    nullptr,
#endif
};

}  // namespace host
