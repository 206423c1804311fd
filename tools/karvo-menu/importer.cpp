// A menu's text form into the files of a menu directory.
//
// Pages and applications are matched to the directory by their numbers:
// page 3 of the file is page 3 of the directory, slot 2 of a page is its
// slot 2, so what the text form has no key for (the reserved bytes, the
// pause flag, whatever follows the last "}" of a command field, the
// hidden slots after the last entry) stays as the directory holds it. A
// page or entry the file leaves out is removed the way Delete Page and
// Delete Application remove one: those after it move up one number,
// carrying everything they hold, and the last one is cleared. Numbers
// beyond those in the directory are new pages and entries, placed after
// the others.
#include <algorithm>

#include "cp437text.h"
#include "menufiles/entryrecord.h"
#include "menufiles/menufiles.h"
#include "menufiles/passwordfields.h"
#include "menutext.h"
#include "programs.h"
#include "tomlform.h"

namespace menutext {

namespace {

constexpr std::size_t kShortField = menu::PageDirectory::kPasswordSize;
constexpr std::size_t kLongField = menu::SettingsRecord::kPasswordSize;

class Planner {
public:
    Planner(host::DosFs& dos, const MenuFolder& folder, const PasswordCode& code, Problems& problems)
        : dos_(dos), folder_(folder), code_(code), problems_(problems) {}

    std::optional<FilePlan> plan(const Menu& menu);

private:
    host::DosFs& dos_;
    const MenuFolder& folder_;
    const PasswordCode& code_;
    Problems& problems_;

    // The field a password of the file makes, over the field old.
    std::string passwordField(const Password& p, const std::string& old, std::size_t size);
    void settings(const Settings& s, menu::SettingsRecord& record);
    // The command lines of an application; nothing when its program is
    // optional and not found (leftOut) or on an error.
    std::optional<std::vector<std::string>> lines(const Application& app, int page, bool& leftOut);
    // The entries of page p, now page number, over block: that of the
    // directory's page p.number when it has a file (oldEntries of them
    // in use), else that of a new page (oldEntries 0).
    void page(const Page& p, int number, int oldEntries, menu::ApplicationBlock& block);

    void want(FilePlan& plan, const std::string& name, const Bytes& bytes) const;

    // What the entry now at page and slot names, for the menu's record:
    // what the record holds for its lines already (the directory's entry
    // at oldPage and the application's slot), else what the lines, which
    // this import may just have made, resolve to now.
    void recordEntry(const Application& app, int oldPage, int page, int slot, const std::vector<std::string>& lines,
                     bool written);
    std::vector<host::RecordedEntry> recorded_;
};

void Planner::recordEntry(const Application& app, int oldPage, int page, int slot, const std::vector<std::string>& lines,
                          bool written) {
    const host::RecordedEntry* before = nullptr;
    bool ambiguous = false;
    if (folder_.record.state == host::RecordReading::State::Good)
        before = folder_.record.record.find(oldPage, app.slot, lines, ambiguous);
    // A command this import does not write keeps what it had: its record,
    // or none (the menu records it when it launches it).
    if (!written) {
        if (before != nullptr) recorded_.push_back({page, slot, lines, before->paths});
        return;
    }
    // Lines made from a program name that program, whatever was recorded.
    if (app.program) before = nullptr;
    if (ambiguous && !app.program) {
        std::string what = "\"";
        what += ToUtf8(app.name);
        what += "\" on page " + std::to_string(page);
        problems_.note(what + ": entries with its command lines were made for different programs; it is not recorded");
        return;
    }
    host::RecordedEntry e = menu::EntryOf(dos_, page, slot, lines, folder_.hostDir, before ? &before->paths : nullptr);
    if (!e.paths.empty()) recorded_.push_back(std::move(e));
}

std::string Planner::passwordField(const Password& p, const std::string& old, std::size_t size) {
    switch (p.kind) {
    case Password::Kind::None:
        // A field that holds no password (blanks, or the zero bytes of a
        // field never set) keeps its bytes.
        return menu::IsSet(old) ? std::string(size, ' ') : old;
    case Password::Kind::Text:
        // The same password again keeps its digest (and the file its bytes).
        if (menu::FormOf(old) == menu::FieldForm::Digest && code_.matches(p.value, old)) return old;
        return code_.store(p.value, size);
    case Password::Kind::Stored:
        if (p.value == old) return old;
        if (menu::FormOf(p.value) != menu::FieldForm::Digest) {
            problems_.error(p.at, "this is not a stored password digest (karvo-menu export writes them); "
                                  "use password = \"...\" for a password in readable form");
            return old;
        }
        return p.value;
    }
    return old;
}

void Planner::settings(const Settings& s, menu::SettingsRecord& record) {
    for (std::size_t i = 0; i < kColourKeys.size(); ++i)
        if (s.colours[i]) record.setColour(static_cast<int>(i), *s.colours[i]);
    if (s.lines) record.setScreenLines(*s.lines);
    record.setSystemPassword(passwordField(s.systemPassword, record.systemPassword(), kLongField));
    record.setDosPassword(passwordField(s.dosPassword, record.dosPassword(), kLongField));
}

std::optional<std::vector<std::string>> Planner::lines(const Application& app, int page, bool& leftOut) {
    leftOut = false;
    if (!app.program) return app.commands;
    const ProgramRun& run = *app.program;
    const std::string base = dos_.currentHostDirectory();
    std::vector<std::string> reasons;
    for (const std::string& program : run.alternatives) {
        std::string problem;
        std::optional<std::string> file = FindProgram(program, base, problem);
        if (file) {
            if (auto made = ProgramLines(dos_, *file, run.arguments, run.pause, page, problem)) return made;
        }
        reasons.push_back(problem);
    }
    std::string why;
    for (const std::string& r : reasons) why += (why.empty() ? "" : "; ") + r;
    if (run.optional) {
        problems_.note('"' + ToUtf8(app.name) + "\" on page " + std::to_string(page) + " is left out: " + why);
        leftOut = true;
    } else {
        problems_.error(run.at, why);
    }
    return std::nullopt;
}

void Planner::page(const Page& p, int number, int oldCount, menu::ApplicationBlock& block) {
    // The entries that stay, with their command lines, in slot order.
    struct Entry {
        const Application* app;
        std::vector<std::string> lines;
    };
    std::vector<Entry> entries;
    for (const Application& app : p.applications) {
        bool leftOut = false;
        std::optional<std::vector<std::string>> made = lines(app, number, leftOut);
        if (made) entries.push_back({&app, *made});
    }
    if (problems_.failed()) return;
    if (entries.empty()) {
        problems_.error(p.at, "page " + std::to_string(p.number) + " is left with no application");
        return;
    }

    // The entries of the directory's page that the file leaves out go
    // as Delete Application removes them, the last one first.
    for (int slot = oldCount; slot >= 1; --slot) {
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [slot](const Entry& e) { return e.app->slot == slot; });
        if (listed) continue;
        for (int i = slot; i < kSlots; ++i) block.setSlot(i, block.slot(i + 1));
        block.blankSlot(kSlots);
    }

    // What stays is now in slots 1 up in its order; the new entries follow.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        const Application& app = *entries[i].app;
        const std::vector<std::string>& commandLines = entries[i].lines;
        const bool kept = app.slot <= oldCount;
        block.setName(slot, app.name);
        // A field that already holds these lines keeps its bytes (what
        // follows its last "}", the zero bytes of a field never filled).
        const bool written = menu::CommandLines(block.command(slot)) != commandLines;
        if (written) {
            std::string field;
            for (const std::string& line : commandLines) field += line + "}";
            block.setCommand(slot, field);
            // As when the File Location Service hands the lines back.
            if (commandLines.size() >= 5 && commandLines[4] == "pause") block.setPauseFlag(slot, '1');
        }
        const std::string old = kept ? block.password(slot) : std::string(kShortField, ' ');
        block.setPassword(slot, passwordField(app.password, old, kShortField));
        recordEntry(app, p.number, number, slot, commandLines, written);
    }
}

void Planner::want(FilePlan& plan, const std::string& name, const Bytes& bytes) const {
    const auto now = folder_.files.find(name);
    if (now == folder_.files.end() || now->second != bytes) plan.writes.emplace_back(name, bytes);
}

template <std::size_t N>
Bytes BytesOf(const std::array<std::uint8_t, N>& record) {
    return Bytes(record.begin(), record.end());
}

std::optional<FilePlan> Planner::plan(const Menu& m) {
    // A record that cannot be read is never written over.
    if (!folder_.record.usable()) {
        problems_.error({}, folder_.record.problem + "; nothing was written");
        return std::nullopt;
    }
    menu::SettingsRecord record = folder_.settings;
    settings(m.settings, record);

    // The directory's pages that stay keep their order; new ones follow.
    std::vector<const Page*> pages;
    for (const Page& p : m.pages)
        if (p.number <= folder_.pageCount) pages.push_back(&p);
    for (const Page& p : m.pages)
        if (p.number > folder_.pageCount) pages.push_back(&p);
    const int count = static_cast<int>(pages.size());

    menu::PageDirectory directory = folder_.directory;
    std::vector<menu::ApplicationBlock> blocks(static_cast<std::size_t>(count) + 1);
    for (int number = 1; number <= count; ++number) {
        const Page& p = *pages[static_cast<std::size_t>(number - 1)];
        const bool kept = p.number <= folder_.pageCount;
        const auto old = static_cast<std::size_t>(p.number);
        menu::ApplicationBlock& block = blocks[static_cast<std::size_t>(number)];
        block = kept ? folder_.blocks[old] : menu::ApplicationBlock::NewPage();

        // A page whose name the menu made up (blank in KARVO_.0) keeps
        // its blank name where it stays.
        const std::string storedName = kept ? folder_.directory.name(p.number) : "";
        const bool madeUp = kept && folder_.hasDirectory && menu::IsBlank(storedName) &&
                            p.name == folder_.pageNames[old] && number == p.number;
        directory.setName(number, madeUp ? storedName : p.name);
        const std::string oldPassword = kept ? folder_.directory.password(p.number) : std::string(kShortField, ' ');
        directory.setPassword(number, passwordField(p.password, oldPassword, kShortField));

        // The entry a page without its file shows is made up too: it is
        // none of the file's.
        page(p, number, kept && folder_.pageFilePresent[old] ? ApplicationCount(block) : 0, block);
    }
    // The pages removed from the end are cleared as Delete Page clears them.
    for (int number = count + 1; number <= folder_.pageCount; ++number) {
        directory.setName(number, "");
        directory.setPassword(number, "");
    }
    if (problems_.failed()) return std::nullopt;

    FilePlan plan;
    // The record first: menu files written without it would run their
    // entries by their DOS names alone.
    host::MenuRecord entries;
    entries.drives = folder_.record.state == host::RecordReading::State::Good ? folder_.record.record.drives : dos_.drives();
    for (host::RecordedEntry& e : recorded_) entries.put(std::move(e));
    const Bytes recordBytes = host::MenuRecordBytes(entries);
    if (folder_.record.state == host::RecordReading::State::Good
            ? host::MenuRecordBytes(folder_.record.record) != recordBytes
            : !entries.entries.empty())
        plan.writes.emplace_back(host::kMenuRecordFile, recordBytes);
    for (int number = 1; number <= count; ++number)
        want(plan, PageFileName(number), BytesOf(blocks[static_cast<std::size_t>(number)].bytes));
    want(plan, menu::kDirectoryFile, BytesOf(directory.bytes));
    want(plan, menu::kSettingsFile, BytesOf(record.bytes));
    const std::string here = dos_.currentDirectoryText();
    for (int number = 1; number <= count; ++number)
        want(plan, PageBatchName(number), menu::BatchBytes(menu::PageBatchLines(here, number)));
    for (int number = count + 1; number <= folder_.pageCount; ++number)
        for (const std::string& name : {PageFileName(number), PageBatchName(number)})
            if (folder_.files.count(name) != 0) plan.removals.push_back(name);
    return plan;
}

}  // namespace

std::optional<FilePlan> PlanImport(host::DosFs& dos, const MenuFolder& folder, const Menu& menu,
                                   const PasswordCode& code, Problems& problems) {
    return Planner(dos, folder, code, problems).plan(menu);
}

bool ImportMenu(host::DosFs& dos, const Menu& menu, const PasswordCode& code, Problems& problems, FilePlan* done) {
    const std::optional<host::DirectoryLock> held = HoldMenuDirectory(dos, problems);
    if (!held) return false;
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, false, problems);
    if (!folder) return false;
    const std::optional<FilePlan> plan = PlanImport(dos, *folder, menu, code, problems);
    if (!plan || !CommitPlan(dos, *plan, problems)) return false;
    if (done != nullptr) *done = *plan;
    return true;
}

bool ImportText(host::DosFs& dos, std::string_view text, const PasswordCode& code, Problems& problems,
                FilePlan* done) {
    const std::optional<Menu> menu = ReadMenuText(text, problems);
    return menu && ImportMenu(dos, *menu, code, problems, done);
}

}  // namespace menutext
