// The Edit menu's commands, by item number.
#include "menu/editing.h"
#include "menu/menu.h"

namespace menu {

namespace {

// The rows of the Edit menu; 5 and 9 are separators.
enum class EditItem {
    // The values are the item numbers EditCommand is handed, so moving a row of the menu means
    // renumbering here as well.
    AddApplication = 1,
    EditApplication = 2,
    DeleteApplication = 3,
    ArrangeApplications = 4,
    AddPage = 6,
    EditPage = 7,
    DeletePage = 8,
    ApplicationSecurity = 10,
    PageSecurity = 11,
    DosSecurity = 12,
    SystemSecurity = 13,
};

}  // namespace

void EditCommand(ProgramState& s, int item) {
    // An enum class rests on int unless told otherwise, so the cast is defined for every item; 5
    // or 14 matches no enumerator and falls to the default.
    switch (static_cast<EditItem>(item)) {
        case EditItem::AddApplication: AddApplication(s); break;
        case EditItem::EditApplication: EditApplication(s); break;
        // DeleteApplicationCommand asks first; DeleteApplication, so close in name, takes a slot
        // and deletes at once.
        case EditItem::DeleteApplication: DeleteApplicationCommand(s); break;
        case EditItem::ArrangeApplications: ArrangeApplications(s); break;
        case EditItem::AddPage: AddPage(s); break;
        case EditItem::EditPage: EditPage(s); break;
        case EditItem::DeletePage: DeletePage(s); break;
        case EditItem::ApplicationSecurity: ApplicationSecurity(s); break;
        case EditItem::PageSecurity: PageSecurity(s); break;
        case EditItem::DosSecurity: DosSecurity(s); break;
        case EditItem::SystemSecurity: SystemSecurity(s); break;
        default: break;  // the separators
    }
}

}  // namespace menu
