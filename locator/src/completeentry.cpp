// The questions asked for a chosen program file, and the command built
// from the answers.
#include "console/console.h"
#include "console/text.h"
#include "locator/locator.h"

namespace locator {
namespace {

constexpr int kQuestionColour = 79;  // white on red
constexpr int kAnswerColour = 78;    // yellow on red

// Shows the question on row 1 and lets the user edit answer at column.
void Ask(std::string_view question, int column, std::string& answer) {
    console::WriteText(console::PadTo(console::Cp437(question), 80), 1, 1, kQuestionColour);
    console::Locate(1, column);
    FieldEditor(answer, kAnswerColour);
}

}  // namespace

ProgramChoice CompleteEntry(std::string_view entry) {
    std::string name(console::TrimRight(console::TrimLeft(entry).substr(0, 12)));
    bool batch = name.size() >= 3 && name.ends_with("BAT");
    if (name.size() > 4) name.resize(name.size() - 4);

    ProgramChoice choice;
    choice.command = name;
    if (batch) {
        std::string answer = "1 ";
        Ask(" After running this BATCH FILE, 1=RETURN to menu  2=RELEASE control to batch?   ", 79, answer);
        if (answer[0] != '2') choice.command = "%COMSPEC% /C " + name;
    }

    std::string arguments(40, ' ');
    Ask(" Optional command line (◄┘=none):", 35, arguments);
    arguments.resize(console::TrimRight(arguments).size());
    if (!arguments.empty()) choice.command += " " + arguments;

    std::string pause = "n ";
    Ask(" Pause after running (before returning to menu) [y/n]", 55, pause);
    choice.pause = pause[0] == 'Y' || pause[0] == 'y';
    return choice;
}

}  // namespace locator
