#include "dialogs/theme.h"

namespace dialogs {

Theme& CurrentTheme() {
    static Theme theme;
    return theme;
}

}  // namespace dialogs
