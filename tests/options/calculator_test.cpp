#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "options_fixture.h"

using options_test::MenuBench;

namespace {

// An executable file numro in the menu directory: the DOS view shows it
// as NUMRO.EXE.
void PutCalculator(const MenuBench& b) {
    const std::string path = b.file("numro");
    testing_support::WriteText(path, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

host::ChildResult Started(const std::string&, host::HeadlessPlatform&) {
    host::ChildResult r;
    r.started = true;
    return r;
}

// The text of rows 2 to 6 of a photograph, where the Options box opens.
std::string OptionsBoxText(const MenuBench& b, std::size_t shot) {
    std::string s;
    for (int row = 2; row <= 6; ++row) s += b.shotText(shot, row, 1, 80) + "\n";
    return s;
}

// A first run to make the files, then a run on page 1 that opens the
// Options menu, photographs it and leaves to DOS.
void RunWithOptionsOpen(MenuBench& b) {
    ASSERT_EQ(menu::RunMenuProgram(""), 0);
    b.p().key('O');
    b.p().shot();
    b.p().key(27);  // close the menu: Exit to DOS?
    b.p().key(13);  // YES
    ASSERT_EQ(menu::RunMenuProgram(b.s(), "1"), 0);
}

TEST(OptionsTest, WithoutCalculatorAtStartOnlyVideoIsOffered) {
    MenuBench b;
    RunWithOptionsOpen(b);
    EXPECT_EQ(b.s().tables.texts[1][4], "Video");
    EXPECT_EQ(b.s().tables.texts[2][4], "");
    std::string box = OptionsBoxText(b, 0);
    EXPECT_NE(box.find("Video"), std::string::npos) << box;
    EXPECT_EQ(box.find("Calculator"), std::string::npos) << box;
}

TEST(OptionsTest, WithCalculatorAtStartBothItemsAreOffered) {
    MenuBench b;
    PutCalculator(b);
    RunWithOptionsOpen(b);
    EXPECT_EQ(b.s().tables.texts[2][4], "Calculator");
    std::string box = OptionsBoxText(b, 0);
    EXPECT_NE(box.find("Calculator"), std::string::npos) << box;
}

TEST(OptionsTest, CalculatorChosenFromTheMenuRunsNumro) {
    MenuBench b;
    PutCalculator(b);
    b.p().setCommandHandler(Started);
    ASSERT_EQ(menu::RunMenuProgram(""), 0);
    b.p().key('O');
    b.p().extended(80);  // Down to Calculator
    b.p().key(13);
    b.p().key(27);
    b.p().key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    EXPECT_EQ(b.p().commands, std::vector<std::string>{"NUMRO"});
    EXPECT_TRUE(b.p().failures.empty());
}

TEST(OptionsTest, VideoChosenFromTheMenuIsKeptForTheNextRun) {
    MenuBench b;
    ASSERT_EQ(menu::RunMenuProgram(""), 0);
    b.p().key('O');
    b.p().key(13);       // Video
    b.p().extended(72);  // Monochrome
    b.p().key(13);
    b.p().key(13);       // the hot-key colour as it is
    b.p().key(27);
    b.p().key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    b.p().key(27);
    b.p().key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
    EXPECT_EQ(options_test::WorkingColours(), options_test::kMonochromePreset);
}

TEST(OptionsTest, CalculatorRunsNumroAndThenNothingOnceItIsGone) {
    MenuBench b;
    PutCalculator(b);
    b.StartMenu();
    b.p().setCommandHandler(Started);
    host::Display before = b.p().display();
    menu::OptionsCommand(b.s(), 2);
    EXPECT_EQ(b.p().commands, std::vector<std::string>{"NUMRO"});
    EXPECT_EQ(b.p().display().cells(), before.cells());  // nothing drawn afterwards

    std::filesystem::remove(b.file("numro"));
    menu::OptionsCommand(b.s(), 2);
    EXPECT_EQ(b.p().commands.size(), 1u);
}

TEST(OptionsTest, CalculatorThatCannotBeStartedIsARunTimeFailure) {
    MenuBench b;
    PutCalculator(b);
    b.StartMenu();
    // The default handler starts nothing.
    EXPECT_THROW(menu::OptionsCommand(b.s(), 2), menu::RuntimeFailure);
}

}  // namespace
