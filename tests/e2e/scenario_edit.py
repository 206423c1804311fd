"""A new user's editing session: applications through the locator, launches
through the batch chain, renaming, arranging, pages and passwords."""

import os
import time

from harness import Failure, check, expect, lines_of, wait_file
import layouts as L
import menu_ops as M


def prepare(ctx):
    menu = ctx.menu()
    apps = os.path.join(menu.root, "APPS")
    os.mkdir(apps)
    marker = os.path.join(menu.root, "marker")
    # hello (HELLO.EXE): notes where it ran, its arguments and the launch batch.
    M.write_exe(os.path.join(apps, "hello"),
                'echo "$(pwd) $*" >> %s\ncp %s %s\n' % (marker, menu.path("karvogo.bat"),
                                                        os.path.join(menu.root, "launch.bat")))
    with open(os.path.join(apps, "START.BAT"), "wb") as f:
        f.write(b"@echo off\r\nHELLO fromstart\r\n")
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    return menu, pane, marker


def add_application(pane, name, program, answers):
    M.name_new_application(pane, name)
    M.locator_choose(pane, ["APPS", program], answers)


def launch(menu, pane, item, marker, count, password=None, key_after=None):
    M.launch_entry(pane, item, marker, count, password)
    if key_after:
        pane.wait_text("Press any key to continue", 5)
        pane.keys(key_after)
    M.wait_menu(pane, timeout=15)
    return lines_of(marker)[count - 1]


def scenario_editing_session(ctx):
    menu, pane, marker = prepare(ctx)
    rc = M.start_menu(menu, pane)

    # Two applications through the locator.
    add_application(pane, "Hello App", "HELLO.EXE", ["arg1", ""])
    M.wait_menu(pane)
    got = menu.read("KARVO.$$$")
    want = L.crlf("C:", "CD \\APPS", "HELLO arg1", "echo:", "C:", "CD \\MENU", "1")
    check(got == want, "KARVO.$$$ is %r, want %r" % (got, want))
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.name(2) == L.padded("Hello App", 35), "slot 2 name %r" % ab.name(2))
    check(ab.command(2) == L.padded("C:}CD \\APPS}HELLO arg1}echo:}C:}CD \\MENU}1}", 120),
          "slot 2 command %r" % ab.command(2))
    check(ab.password(2) == b" " * 16, "slot 2 password %r" % ab.password(2))

    add_application(pane, "Start Batch", "START.BAT", ["", "", "y"])
    M.wait_menu(pane)
    got = menu.read("KARVO.$$$")
    want = L.crlf("C:", "CD \\APPS", "%COMSPEC% /C START", "echo:", "pause", "C:", "CD \\MENU", "1")
    check(got == want, "KARVO.$$$ for the batch is %r" % got)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.command(3).rstrip(b" ") == b"C:}CD \\APPS}%COMSPEC% /C START}echo:}pause}C:}CD \\MENU}1}",
          "slot 3 command %r" % ab.command(3))
    check(ab.pause(3) == ord("1"), "slot 3 pause flag %r" % ab.pause(3))

    # Launch both: the batch chain runs them and brings the menu back.
    line = launch(menu, pane, "Hello App", marker, 1)
    check(line == "%s arg1" % os.path.join(menu.root, "APPS"), "HELLO ran as %r" % line)
    got = open(os.path.join(menu.root, "launch.bat"), "rb").read()
    want = L.crlf("@echo off", "C:", "CD \\APPS", "HELLO arg1", "echo:", "C:", "CD \\MENU", "1")
    check(got == want, "karvogo.bat at launch was %r" % got)
    L.check_idle_launch(menu)
    line = launch(menu, pane, "Start Batch", marker, 2, key_after="x")
    check(line.endswith(" fromstart"), "START.BAT ran HELLO as %r" % line)

    # Rename: Edit Application, Ctrl+Y clears the field.
    M.edit_command(pane, "Edit Application")
    M.pick_from_list(pane, "Hello App")
    pane.wait_text("EDIT APPLICATION NAME:", 5)
    pane.keys("C-y")
    pane.type("Greeter")
    pane.keys("Enter")
    pane.wait_text("Relocate this application?", 5)
    pane.keys("n")
    M.wait_menu(pane)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.name(2) == L.padded("Greeter", 35), "renamed slot 2 is %r" % ab.name(2))
    check(ab.command(2).startswith(b"C:}CD \\APPS}HELLO arg1}"), "renaming changed the command")

    # Arrange: move Start Batch (3) to 2.
    M.edit_command(pane, "Arrange Applications")
    pane.wait_text("Choose application to move...", 5)
    M.pick_from_list(pane, "Start Batch")
    pane.wait_text("Choose new location...", 5)
    M.pick_from_list(pane, "Greeter", limit=5)
    M.wait_menu(pane)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.name(2) == L.padded("Start Batch", 35) and ab.name(3) == L.padded("Greeter", 35),
          "after arranging: %r, %r" % (ab.name(2), ab.name(3)))
    check(b"START" in ab.command(2) and ab.pause(2) == ord("1") and b"HELLO arg1" in ab.command(3),
          "arranging did not move the commands with the names")
    s = pane.screen()
    check(M.open_title(s) == 1, "after Arrange the menus do not reopen on Applications")

    # A page: add it, switch to it, check its files.
    M.edit_command(pane, "Add Page")
    pane.wait_text("EDIT PAGE NAME:", 5)
    pane.type("Games")
    pane.keys("Enter")
    M.wait_menu(pane)
    check(L.ApplicationBlock(menu.read("KARVO_.2")).name(1) == L.padded("your application here", 35),
          "new page's file lacks its first entry")
    L.check_page_batch(menu, 2)
    pd = L.PageDirectory(menu.read("KARVO_.0"))
    check(pd.name(2) == L.padded("Games", 35) and pd.password(2) == b" " * 16, "page 2 in KARVO_.0: %r" % pd.name(2))
    M.open_menu(pane, 2)
    M.move_to_item(pane, "Games")
    pane.keys("Enter")
    s = M.wait_menu(pane, "Games")
    check(s.text(3).find("your application here") >= 0, "page Games does not show its entry")
    M.open_menu(pane, 2)
    M.move_to_item(pane, "Main Menu")
    pane.keys("Enter")
    M.wait_menu(pane, "Main Menu")

    # Delete the page again.
    M.edit_command(pane, "Delete Page")
    M.pick_from_list(pane, "Games")
    pane.wait_text("Delete this page?", 5)
    pane.keys("y")
    M.wait_menu(pane)
    check(not menu.exists("KARVO_.2") and not menu.exists("2.BAT"), "page 2's files survive its deletion")
    pd = L.PageDirectory(menu.read("KARVO_.0"))
    check(pd.name(2) == b" " * 35, "page 2 still named %r" % pd.name(2))

    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the editing session")


def set_password(pane, password, twice=True):
    M.type_password(pane, password)
    if twice:
        pane.wait_text("again for verification", 5)
        M.type_password(pane, password)


def scenario_passwords(ctx):
    menu, pane, marker = prepare(ctx)
    rc = M.start_menu(menu, pane)
    add_application(pane, "Hello App", "HELLO.EXE", ["", ""])
    M.wait_menu(pane)

    # An application password, then a page with a page password.
    M.edit_command(pane, "Application Security")
    pane.wait_text("Choose Application to PASSWORD", 5)
    M.pick_from_list(pane, "Hello App")
    pane.wait_text("Enter NEW APPLICATION PASSWORD", 5)
    set_password(pane, "secret")
    M.wait_menu(pane)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    L.check_password_field(ab.password(2), "application password", ["secret"])
    check(ab.password(2).strip() != b"", "application password not stored")

    M.edit_command(pane, "Add Page")
    pane.wait_text("EDIT PAGE NAME:", 5)
    pane.type("Locked")
    pane.keys("Enter")
    M.wait_menu(pane)
    M.edit_command(pane, "Page Security")
    pane.wait_text("Choose Page to PASSWORD", 5)
    M.pick_from_list(pane, "Locked")
    set_password(pane, "pagepw")
    M.wait_menu(pane)
    pd = L.PageDirectory(menu.read("KARVO_.0"))
    L.check_password_field(pd.password(2), "page password", ["pagepw"])
    check(pd.password(2).strip() != b"", "page password not stored")

    # The wrong page password keeps the page; the right one switches.
    M.open_menu(pane, 2)
    M.move_to_item(pane, "Locked")
    pane.keys("Enter")
    M.type_password(pane, "nope")
    M.wait_menu(pane, "Main Menu")
    M.open_menu(pane, 2)
    M.move_to_item(pane, "Locked")
    pane.keys("Enter")
    M.type_password(pane, "PAGEPW")
    M.wait_menu(pane, "Locked")
    M.open_menu(pane, 2)
    M.move_to_item(pane, "Main Menu")
    pane.keys("Enter")
    M.wait_menu(pane, "Main Menu")

    # Launch guarded by the application password: wrong, then right.
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Hello App")
    pane.keys("Enter")
    M.type_password(pane, "wrong")
    M.wait_menu(pane)
    time.sleep(0.5)
    check(lines_of(marker) == [], "a wrong application password launched the program")
    launch(menu, pane, "Hello App", marker, 1, password="SeCrEt")

    # The DOS password and the system password.
    M.edit_command(pane, "DOS Security")
    pane.wait_text("Enter NEW DOS PASSWORD", 5)
    set_password(pane, "dospw")
    M.wait_menu(pane)
    M.edit_command(pane, "System Security")
    pane.wait_text("CHANGE SYSTEM PASSWORD?", 5)
    pane.keys("y")
    pane.wait_text("Enter NEW SYSTEM PASSWORD", 5)
    set_password(pane, "sys1")
    pane.wait_text("IMPORTANT!", 5)
    pane.keys("y")
    M.wait_menu(pane)
    st = L.Settings(menu.read("KARVO.CNF"))
    L.check_password_field(st.dos, "DOS password", ["dospw"])
    L.check_password_field(st.system, "system password", ["sys1"])
    check(st.dos.strip() != b"" and st.system.strip() != b"", "DOS or system password not stored")

    # Leaving: a wrong DOS password keeps the menu, the right one leaves.
    M.exit_to_dos(pane, "bad")
    M.wait_menu(pane)
    M.exit_to_dos(pane, "DOSPW")
    check(menu.status(rc) == 0, "exit status with the DOS password")
    L.check_terminal_restored(menu, pane, "leaving with the DOS password")

    # Next start: the Edit commands are locked until the system password.
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    pane.keys("e")
    s = pane.wait(lambda s: M.open_title(s) == 3, 5, "the Edit menu")
    check(s.attr(3, 41) == 120, "Add Application not locked (attribute %d)" % s.attr(3, 41))
    row, item = M.highlighted_item(s)
    check(item == "System Security", "locked Edit menu highlights %r" % item)
    pane.keys("Enter")
    M.type_password(pane, "SYS1")
    pane.wait_text("CHANGE SYSTEM PASSWORD?", 5)
    pane.keys("Enter")  # NO is the default
    M.wait_menu(pane)
    pane.keys("e")
    s = pane.wait(lambda s: M.open_title(s) == 3, 5, "the Edit menu")
    row, item = M.highlighted_item(s)
    check(item == "Add Application" and s.attr(4, 41) == 112,
          "Edit commands still locked after the system password (highlight on %r)" % item)

    # Delete the page with the password; page 1 again.
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("n")
    M.edit_command(pane, "Delete Page")
    M.pick_from_list(pane, "Locked")
    pane.wait_text("Delete this page?", 5)
    pane.keys("y")
    M.wait_menu(pane)
    check(not menu.exists("KARVO_.2"), "KARVO_.2 survives")
    pd = L.PageDirectory(menu.read("KARVO_.0"))
    check(pd.password(2) == b" " * 16, "deleted page keeps a password %r" % pd.password(2))

    # No password anywhere in clear text.
    for name in os.listdir(menu.dir):
        data = open(menu.path(name), "rb").read()
        for p in (b"SECRET", b"PAGEPW", b"DOSPW", b"SYS1"):
            check(p not in data.upper(), "%s holds %r in clear" % (name, p))
    st = L.Settings(menu.read("KARVO.CNF"))
    L.check_password_field(st.dos, "DOS password")
    L.check_password_field(st.system, "system password")
    for n in range(1, 20):
        L.check_password_field(L.PageDirectory(menu.read("KARVO_.0")).password(n).replace(b"\0", b" "),
                               "page %d password" % n)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    for i in range(1, 20):
        L.check_password_field(ab.password(i).replace(b"\0", b" "), "slot %d password" % i)
    M.exit_to_dos(pane, "dospw")
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the password session")
