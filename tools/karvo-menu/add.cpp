// karvo-menu add: one program as a new entry in the first free slot of a page.
#include <filesystem>

#include "cp437text.h"
#include "menufiles/records.h"
#include "menutext.h"
#include "programs.h"

namespace fs = std::filesystem;

namespace menutext {

namespace {

// The limit counts CP437 bytes, one to a character, so a name is measured after conversion and not
// by its UTF-8 length.
constexpr std::size_t kNameBytes = menu::ApplicationBlock::kNameSize;

std::optional<std::string> EntryName(const AddRequest& request, const std::string& file, Problems& problems) {
    std::string name, problem;
    const std::string given = request.name.value_or(fs::path(file).filename().string());
    // ToCp437 leaves problem empty when it succeeds, so an empty problem inside this branch means
    // that the zero byte check failed.
    if (!ToCp437(given, name, problem) || name.find('\0') != std::string::npos) {
        problems.error({}, "the name \"" + given + "\": " + (problem.empty() ? "it holds U+0000" : problem));
        return std::nullopt;
    }
    // Cutting after the conversion cannot split a character. A name given in the request is not
    // cut; the length check below refuses it when it is too long.
    if (!request.name) name = name.substr(0, kNameBytes);  // the file name stands in: cut to fit
    // This catches an empty name as well as one of blanks only, and it runs after the cut because
    // the cut can leave nothing but blanks.
    if (name.find_first_not_of(' ') == std::string::npos) {
        problems.error({}, "the name is empty");
        return std::nullopt;
    }
    if (name.size() > kNameBytes) {
        problems.error({}, "the name \"" + given + "\" is " + std::to_string(name.size()) +
                               " characters long; at most " + std::to_string(kNameBytes) + " fit");
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::optional<int> AddProgram(host::DosFs& dos, const AddRequest& request, const PasswordCode& code,
                              Problems& problems) {
    // The lock stays held until the function returns, so the slot count read from the folder still
    // holds among programs that take the same lock when the plan is committed.
    const std::optional<host::DirectoryLock> held = HoldMenuDirectory(dos, problems);
    if (!held) return std::nullopt;
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;
    if (!PageIsThere(*folder, request.page, problems)) return std::nullopt;
    // The folder's blocks are indexed by the page number itself, while Menu's pages below start at
    // 0: page 3 is blocks[3] but pages[2].
    const int count = ApplicationCount(folder->blocks[static_cast<std::size_t>(request.page)]);
    if (count >= kSlots) {
        problems.error({}, "page " + std::to_string(request.page) + " is full: it holds " + std::to_string(kSlots) +
                               " applications");
        return std::nullopt;
    }

    std::string problem;
    std::error_code ec;
    // The three steps form a chain: each runs only when the one before gave a value, so the single
    // check of lines covers them all and problem comes from the step that failed.
    const std::optional<std::string> file = FindProgram(request.program, fs::current_path(ec).string(), problem);
    std::optional<std::string> tail;
    std::optional<std::vector<std::string>> lines;
    if (file) tail = CommandTail(request.arguments, problem);
    if (tail) lines = ProgramLines(dos, *file, *tail, request.pause, request.page, problem);
    if (!lines) {
        problems.error({}, problem);
        return std::nullopt;
    }
    const std::optional<std::string> name = EntryName(request, *file, problems);
    if (!name) return std::nullopt;

    Menu m = MenuOfFolder(*folder);
    Application app;
    // Slots count from 1: a page with 3 applications gives the new one slot 4. The check for a
    // full page keeps this within kSlots.
    app.slot = count + 1;
    app.name = *name;
    app.commands = *lines;
    m.pages[static_cast<std::size_t>(request.page - 1)].applications.push_back(app);
    const std::optional<FilePlan> plan = PlanImport(dos, *folder, m, code, problems);
    if (!plan || !CommitPlan(dos, *plan, problems)) return std::nullopt;
    return app.slot;
}

}  // namespace menutext
