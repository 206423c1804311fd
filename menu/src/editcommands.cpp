// The Edit menu's commands, by item number.
#include "menu/editing.h"
#include "menu/menu.h"

namespace menu {

void EditCommand(ProgramState& s, int item) {
    switch (item) {
        case 1: AddApplication(s); break;
        case 2: EditApplication(s); break;
        case 3: DeleteApplicationCommand(s); break;
        case 4: ArrangeApplications(s); break;
        case 6: AddPage(s); break;
        case 7: EditPage(s); break;
        case 8: DeletePage(s); break;
        case 10: ApplicationSecurity(s); break;
        case 11: PageSecurity(s); break;
        case 12: DosSecurity(s); break;
        case 13: SystemSecurity(s); break;
        default: break;  // the separators
    }
}

}  // namespace menu
