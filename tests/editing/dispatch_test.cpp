// The Edit menu's item numbers reach their commands.
#include <gtest/gtest.h>

#include "editing_fixture.h"

namespace editing_test {
namespace {

TEST_F(EditingTest, EachEditItemOpensItsCommand) {
    AddPages({"Two"});
    struct Case {
        int item;
        bool choose;       // Enter in a choice list first
        const char* shows;  // on the screen while the command waits
    };
    const Case cases[] = {
        {1, false, "NEW application:"},        {2, true, "EDIT APPLICATION NAME:"},
        {3, true, "Delete this application?"}, {4, false, "Choose application to move..."},
        {6, false, "EDIT PAGE NAME:"},          {7, true, "EDIT PAGE NAME:"},
        {8, true, "Delete this page?"},         {10, false, "Choose Application to PASSWORD"},
        {11, false, "Choose Page to PASSWORD"}, {12, false, "Enter NEW DOS PASSWORD"},
        {13, false, "CHANGE SYSTEM PASSWORD?"},
    };
    for (const Case& c : cases) {
        console::ClearScreen(7);  // a command left waiting leaves its box behind
        if (c.choose) Enter();
        RunUntilWaiting([&] { menu::EditCommand(S(), c.item); });
        EXPECT_NE(std::string::npos, Rows(1, 25).find(c.shows)) << "item " << c.item;
    }
    for (int separator : {5, 9}) menu::EditCommand(S(), separator);  // nothing to wait for
}

}  // namespace
}  // namespace editing_test
