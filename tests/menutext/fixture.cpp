#include "console/console.h"
#include "menu/menu.h"
#include "menutext_fixture.h"
#include "pulldown/pulldown.h"

namespace menutext_test {

void MakeMenu(const menutext::PasswordCode& code) {
    menu::ProgramState s;
    menu::LoadMenuTables(s.tables);
    menu::NewSettingsFile(s);
    menu::LoadSettings(s, "KARVO.CNF");
    s.settings.setSystemPassword(code.store("Open", menu::SettingsRecord::kPasswordSize));
    menu::SaveSettings(s, "KARVO.CNF");

    s.currentPage = 1;
    menu::LoadPage(s);  // the first run's page 1
    s.tables.texts[1][1] = "List files";
    s.block.setCommand(1, "C:}CD \\USR\\BIN}LS -L}echo:}pause}C:}CD \\MENU}1}");
    s.block.setPauseFlag(1, '1');
    s.tables.texts[2][1] = "-";
    s.tables.texts[3][1] = console::Cp437("Guarded ½");
    s.block.setCommand(3, "C:}CD \\}GAME}echo:}C:}CD \\MENU}1}");
    s.block.setPassword(3, code.store("game", menu::ApplicationBlock::kPasswordSize));
    // What a long-used menu holds beyond its texts: reserved bytes, a
    // command field with a cut line after its last "}", and a slot after
    // the last entry that still holds an old command.
    s.block.bytes[3268 + 0] = 7;
    s.block.bytes[3287 + 2] = 9;
    s.block.bytes[3306 + 20 * 1 + 5] = 'R';
    std::string field = s.block.command(3);
    field.replace(field.size() - 4, 4, "CD \\");
    s.block.setCommand(3, field);
    s.block.setCommand(5, "C:}CD \\OLD}OLD}");
    menu::SavePage(s);
    menu::WritePageBatch(1);

    // Page 2 the way Add Page makes it: named, then loaded.
    s.tables.texts[2][2] = "Tools";
    s.directory.setPassword(2, "");
    s.currentPage = 2;
    menu::LoadPage(s);
    menu::WritePageBatch(2);
    s.tables.texts[1][1] = "Editor";
    s.block.setCommand(1, "C:}CD \\BIN}VI}echo:}C:}CD \\MENU}2}");
    menu::SavePage(s);
}

}  // namespace menutext_test
