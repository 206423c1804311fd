#include "karvosh/interpreter.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <utility>

#include "host/batchfile.h"
#include "host/commandmark.h"
#include "karvosh/commandline.h"
#include "host/cp437.h"
#include "host/dosnames.h"
#include "host/menurecord.h"
#include "host/process.h"

namespace karvosh {
namespace {


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string Trim(const std::string& s) {
    std::string t = TrimLeft(s);
    while (!t.empty() && IsBlank(t.back())) t.pop_back();
    return t;
}

// Characters that end the name of an internal command ("ECHO.", "CD\").
bool EndsCommandWord(char c) { return IsBlank(c) || std::strchr(".:;,=+/\\[]\"(", c) != nullptr; }

std::vector<std::string> SplitBlanks(const std::string& s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !IsBlank(s[j])) ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// ECHO followed at once by any punctuation mark ("ECHO:", "ECHO!") echoes
// what follows the mark, an empty line when nothing does.
bool IsEchoWithMark(const std::string& line) {
    return line.size() > 4 && host::DosUpper(line.substr(0, 4)) == "ECHO" &&
           std::ispunct(static_cast<unsigned char>(line[4])) != 0;
}

bool IsDriveOnly(const std::string& s) {
    return s.size() == 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

const char kInvalidDrive[] = "Invalid drive\n";
const char kBadCommand[] = "Bad command or file name\n";

// The file name of a host path.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The programs of this system: the menu program and the File Location
// Service work in the menu directory, and the command processor runs its
// batch files in the directory it is given.
bool OwnProgram(const std::string& path) {
    const std::string name = BaseName(path);
    return name == "karvo" || name == "karvo0" || name == "karvosh";
}

}  // namespace

Interpreter::Interpreter(host::DosFs& fs, Environment env, ProgramRunner runner, Io& io, std::string selfDir,
                         host::TextCodec codec)
    : fs_(fs),
      env_(std::move(env)),
      runner_(std::move(runner)),
      io_(io),
      selfDir_(std::move(selfDir)),
      codec_(std::move(codec)) {}

std::string Interpreter::prompt() const { return fs_.currentDirectoryText() + ">"; }

void Interpreter::run(const std::string& line) {
    const bool echoBefore = echo_;
    failed_ = menuRan_ = menuLast_ = false;
    execute(line, false);
    const bool chain = !batches_.empty();
    while (!batches_.empty() && !exit_) {
        if (io_.interrupted()) break;  // the terminal has echoed the ^C
        if (io_.lost()) {              // nothing can be typed or shown any more
            exit_ = true;
            break;
        }
        Batch& top = batches_.back();
        std::string text;
        switch (host::ReadBatchLine(top.hostPath, top.offset, text)) {
        case host::BatchRead::End:
            batches_.pop_back();
            break;
        case host::BatchRead::Missing:
            fail("Batch file missing\n");
            batches_.clear();
            break;
        case host::BatchRead::Line:
            execute(text, true);
            break;
        }
    }
    batches_.clear();
    if (chain) echo_ = echoBefore;
    if (menuRan_ && !menuLast_ && !io_.lost())
        io_.write("The menu has not come back; type " + (menuCommand_.empty() ? menuPage_ : menuCommand_) +
                  " to return to it.\n");
}

void Interpreter::fail(const std::string& message) {
    io_.write(message);
    status_ = 1;
    failed_ = true;
}

void Interpreter::pause() {
    io_.write("Press any key to continue . . .");
    io_.waitKey();
    io_.write("\n");
    failed_ = false;
}

std::string Interpreter::startDirectory(const std::string& programPath) const {
    const std::string here = fs_.currentHostDirectory();
    if (OwnProgram(programPath)) return here;
    // A program on the PATH never needs its own directory, and a file the
    // user saves from it must not land there.
    const std::string dir = programPath.substr(0, std::max<std::size_t>(programPath.rfind('/'), 1));
    if (!host::OnSearchPath(dir, env_.get("PATH").value_or(""))) return here;
    const std::string home = host::HomeDirectory(env_.get("HOME").value_or(""));
    return home.empty() ? here : home;
}

std::string Interpreter::expand(const std::string& line, bool fromBatch) const {
    std::string out;
    const std::vector<std::string>* params = fromBatch && !batches_.empty() ? &batches_.back().params : nullptr;
    std::size_t i = 0;
    while (i < line.size() && out.size() < host::kMaxLineLength) {
        if (line[i] != '%') {
            out += line[i++];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (params && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(line[i + 1] - '0');
            if (n < params->size()) out += (*params)[n];
            i += 2;
            continue;
        }
        const std::size_t close = line.find('%', i + 1);
        if (close == std::string::npos || close == i + 1) {
            out += line[i++];
            continue;
        }
        std::string name;
        if (codec_.toHostExact(line.substr(i + 1, close - i - 1), name))
            if (auto value = env_.get(name)) out += codec_.toDos(*value);
        i = close + 1;
    }
    if (out.size() > host::kMaxLineLength) out.resize(host::kMaxLineLength);
    return out;
}

void Interpreter::execute(const std::string& rawLine, bool fromBatch) {
    // Expansion comes first, so an @ or a leading colon that a variable supplies counts as if it
    // had been written in the line.
    std::string line = TrimLeft(expand(rawLine, fromBatch));
    bool quiet = false;
    if (!line.empty() && line[0] == '@') {
        quiet = true;
        line = TrimLeft(line.substr(1));
    }
    if (line.empty() || line[0] == ':') return;  // empty lines and labels
    if (fromBatch && echo_ && !quiet) io_.write('\n' + prompt() + line + '\n');
    dispatch(line);
}

void Interpreter::dispatch(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (IsDriveOnly(trimmed)) {
        if (!fs_.setDrive(trimmed[0])) fail(kInvalidDrive);
        return;
    }
    if (IsEchoWithMark(line)) return doEcho(line.substr(4));
    std::size_t end = 0;
    while (end < line.size() && !EndsCommandWord(line[end])) ++end;
    const std::string word = host::DosUpper(line.substr(0, end));
    const std::string rest = line.substr(end);
    if (word == "ECHO") return doEcho(rest);
    if (word == "REM") return;
    if (word == "PAUSE") return pause();
    if (word == "CLS") return io_.clearScreen();
    if (word == "CD" || word == "CHDIR") return doChangeDirectory(rest);
    if (word == "CALL") return external(Trim(rest), true);
    if (word == "EXIT") return doExit(rest);
    if (word == "GOTO") return doGoto(rest);
    if (word == "SET") return doSet(rest);
    external(trimmed, false);
}

void Interpreter::doEcho(const std::string& rest) {
    // One separator is dropped and what follows is text: ECHO.ON prints ON, since this case is
    // taken before the switch is looked for. Below, two blanks after ECHO print one of them.
    if (!rest.empty() && !IsBlank(rest[0])) {  // "ECHO." "ECHO:" and the like
        io_.write(rest.substr(1) + "\n");
        return;
    }
    const std::string arg = Trim(rest);
    const std::string upper = host::DosUpper(arg);
    if (upper == "ON" || upper == "OFF") {
        echo_ = upper == "ON";
    } else if (arg.empty()) {
        io_.write(echo_ ? "ECHO is on\n" : "ECHO is off\n");
    } else {
        io_.write(rest.substr(1) + "\n");
    }
}

void Interpreter::doChangeDirectory(const std::string& rest) {
    std::string arg = Trim(rest);
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') arg = arg.substr(1, arg.size() - 2);
    if (arg.empty()) {
        io_.write(fs_.currentDirectoryText() + "\n");
        return;
    }
    if (IsDriveOnly(arg)) {
        if (fs_.driveExists(arg[0]))
            io_.write(fs_.directoryTextOf(arg[0]) + "\n");
        else
            fail(kInvalidDrive);
        return;
    }
    if (arg.size() >= 2 && arg[1] == ':' && !fs_.driveExists(arg[0])) {
        fail(kInvalidDrive);
        return;
    }
    // A path beyond ASCII is tried as the DOS path it is (CP437) before the
    // host path it stands for in the locale's encoding, which must hold it
    // exactly.
    std::string hostArg;
    const bool exact = codec_.toHostExact(arg, hostArg);
    if ((!exact || hostArg != arg) && fs_.changeDirectory(arg)) return;
    if (!hostForm(arg, hostArg)) return;
    if (!fs_.changeDirectory(hostArg)) fail("Invalid directory\n");
}

void Interpreter::doExit(const std::string& rest) {
    const std::string arg = Trim(rest);
    if (!arg.empty()) {
        int n = 0;
        bool number = true;
        // n stops growing once it reaches 1000, so a long number cannot overflow it. EXIT 300
        // gives status 44, and an argument that is no number leaves the status as it was.
        for (char c : arg) {
            if (c < '0' || c > '9') number = false;
            else if (n < 1000) n = n * 10 + (c - '0');
        }
        if (number) status_ = n & 0xFF;
    }
    exit_ = true;
}

void Interpreter::doGoto(const std::string& rest) {
    if (batches_.empty()) return;
    std::string label = Trim(rest);
    if (!label.empty() && label[0] == ':') label.erase(0, 1);
    label = host::DosUpper(SplitBlanks(label).empty() ? std::string() : SplitBlanks(label)[0]);
    Batch& top = batches_.back();
    std::uint64_t offset = 0;
    std::string text;
    while (host::ReadBatchLine(top.hostPath, offset, text) == host::BatchRead::Line) {
        const std::string t = Trim(text);
        if (t.size() > 1 && t[0] == ':') {
            const std::vector<std::string> words = SplitBlanks(t.substr(1));
            if (!words.empty() && host::DosUpper(words[0]) == label) {
                top.offset = offset;
                return;
            }
        }
    }
    fail("Label not found\n");
    batches_.pop_back();
}

void Interpreter::doSet(const std::string& rest) {
    const std::string arg = TrimLeft(rest);
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) {
        for (const std::string& e : env_.entries()) io_.write(codec_.toDos(e) + "\n");
        return;
    }
    std::string name, value;
    if (!hostForm(host::DosUpper(Trim(arg.substr(0, eq))), name) || !hostForm(arg.substr(eq + 1), value)) return;
    if (name.empty()) return;
    const std::size_t before = env_.size();
    const std::size_t after = env_.sizeWith(name, value);
    if (after > before && after > kEnvironmentSpace) {
        fail("Out of environment space\n");
        return;
    }
    env_.set(name, value);
}

bool Interpreter::hostForm(const std::string& text, std::string& out) {
    if (codec_.toHostExact(text, out)) return true;
    fail(text + ": a character of it has no form in the locale's encoding (" + codec_.codeset() + ")\n");
    return false;
}

// A menu's batch files lie in its menu directory, beside the menu's
// record: the aliases of its lines that the name store cannot vouch for
// resolve through the record's names, and through nothing else.
void Interpreter::useRecordBeside(const std::string& batchFile) {
    const std::size_t slash = batchFile.rfind('/');
    const std::string dir = slash == 0 ? "/" : batchFile.substr(0, slash);
    if (dir == recordDir_) return;
    recordDir_ = dir;
    const host::RecordReading r = fs_.readMenuRecord(dir);
    fs_.useMenuRecord(r.state == host::RecordReading::State::Good ? r.record : host::MenuRecord{}, dir);
}

void Interpreter::external(const std::string& line, bool viaCall) {
    if (Trim(line).empty()) return;  // CALL alone
    // "%COMSPEC% /C ..." with the command processor installed under a path
    // that holds blanks: that path is one word.
    const std::string comspecHost = env_.get("COMSPEC").value_or("");
    const std::string comspec = codec_.toDos(comspecHost);
    CommandWords words;
    if (comspec.find(' ') != std::string::npos && line.compare(0, comspec.size(), comspec) == 0 &&
        (line.size() == comspec.size() || IsBlank(line[comspec.size()]))) {
        words.name = comspec;
        words.tail = line.substr(comspec.size());
    } else {
        words = SplitCommand(line);
    }
    if (words.name.empty()) {  // "" alone
        menuLast_ = false;
        fail(kBadCommand);
        return;
    }
    // A name that came from the host (COMSPEC) is looked up as the host
    // has it, even where it has characters without a CP437 form. Any other
    // name beyond ASCII is tried as the DOS name it is (CP437) first, then
    // as the host name it stands for, which the locale's encoding must hold
    // exactly.
    const bool fromHost = !comspec.empty() && words.name == comspec;
    std::string hostName = comspecHost;
    const bool exact = fromHost || codec_.toHostExact(words.name, hostName);
    host::SearchPlaces places{selfDir_, env_.get("PATH").value_or("")};
    std::optional<host::Command> cmd;
    if (!fromHost && (!exact || hostName != words.name)) cmd = host::ResolveCommand(fs_, words.name, places);
    if (!cmd && !fromHost && !hostForm(words.name, hostName)) return;
    if (!cmd) cmd = host::ResolveCommand(fs_, hostName, places);
    if (!cmd) {
        menuLast_ = false;
        fail(kBadCommand);
        return;
    }
    if (cmd->kind == host::Command::Kind::Batch) {
        // The menu's own LaunchBatch runs what the menu left (a chain that
        // starts with it is the menu's, handed over at a launch); any other
        // batch file after it means the menu has gone on to something else.
        if (host::DosUpper(BaseName(cmd->hostPath)) != "KARVOGO.BAT")
            menuLast_ = false;
        else if (batches_.empty())
            menuRan_ = menuLast_ = true;
        std::vector<std::string> params = SplitParameters(words.tail);
        params.insert(params.begin(), words.name);
        useRecordBeside(cmd->hostPath);
        Batch b{cmd->hostPath, 0, std::move(params)};
        if (viaCall && batches_.size() >= kMaxCallDepth) {
            // A batch that calls itself would otherwise grow without end.
            fail("CALL nesting too deep\n");
            batches_.clear();
        } else if (viaCall || batches_.empty()) {
            batches_.push_back(std::move(b));
        } else {
            if (failed_) pause();  // before the next batch (the menu) draws over it
            batches_.back() = std::move(b);  // the caller does not resume
        }
        return;
    }
    ProgramRequest request;
    request.path = cmd->hostPath;
    request.argv.push_back(cmd->hostPath);
    for (const std::string& arg : SplitArguments(words.tail)) {
        std::string hostArg;
        if (!hostForm(arg, hostArg)) return;
        request.argv.push_back(std::move(hostArg));
    }
    request.cwd = startDirectory(cmd->hostPath);
    request.env = env_.entries();
    std::vector<std::string> running;
    for (const Batch& b : batches_) running.push_back(b.hostPath);
    host::MarkChildEnvironment(request.env, cmd->hostPath, running);
    const bool menu = host::IsMenuProgram(cmd->hostPath);
    request.endsWithProcessor = menu;
    if (menu) {
        menuRan_ = true;
        menuPage_ = Trim(words.tail).empty() ? "1" : SplitBlanks(words.tail)[0];
    }
    const ProgramOutcome outcome = runner_(request);
    menuLast_ = menu && outcome.started;
    if (!outcome.started) {
        fail(words.name + ": " + codec_.toDos(outcome.error) + "\n");
        return;
    }
    status_ = outcome.status;
    if (status_ != 0 && menu) batches_.clear();
    // A child command processor has told of its failures itself.
    if (BaseName(cmd->hostPath) == "karvosh" && outcome.status != 0) failed_ = true;
}

}  // namespace karvosh
