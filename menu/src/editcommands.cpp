// The Edit menu's commands, by item number.
#include "menu/menu.h"

namespace menu {

void EditCommand(int item) {
    (void)item;  // The editing commands arrive with the editing module.
}

}  // namespace menu
