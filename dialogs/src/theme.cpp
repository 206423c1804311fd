/*
 * Hands out the current context's theme.
 */
#include "dialogs/theme.h"

#include "context.h"

namespace dialogs {

// A reference, so TitleBarMessage's default colour is stored in it.
Theme& CurrentTheme() { return detail::Current().theme; }

}  // namespace dialogs
