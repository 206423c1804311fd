// The Edit menu's commands, by item number.
#include "menu/editing.h"
#include "menu/menu.h"

namespace menu {

void EditCommand(int item) {
    switch (item) {
        case 1: AddApplication(); break;
        case 2: EditApplication(); break;
        case 3: DeleteApplicationCommand(); break;
        case 4: ArrangeApplications(); break;
        case 6: AddPage(); break;
        case 7: EditPage(); break;
        case 8: DeletePage(); break;
        case 10: ApplicationSecurity(); break;
        case 11: PageSecurity(); break;
        case 12: DosSecurity(); break;
        case 13: SystemSecurity(); break;
        default: break;  // the separators
    }
}

}  // namespace menu
