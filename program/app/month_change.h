// The month change: a month asked in a small box, then the whole month
// sequence again for it; the program ends when that sequence's menu ends.
#pragma once

// Returns 1 when the prompt box cannot be made; otherwise it does not
// return: the program ends with status 1 after the new main menu.
int change_month();
