/*
 * Stands between DOS-form text and the host terminal: output is converted on its way out and typed
 * lines on their way in, while a program run becomes a spawn request and its result an outcome,
 * with path and arguments passed on unconverted.
 */
#include "karvosh/terminalio.h"

#include <cstring>
#include <utility>

#include "host/batchfile.h"

namespace karvosh {
namespace {

host::SpawnRequest SpawnRequestFor(const ProgramRequest& request) {
    host::SpawnRequest spawn;
    spawn.program = request.path;
    spawn.args = request.argv;
    // Only the address is kept, so request must outlive the spawn built from it.
    spawn.env = &request.env;
    spawn.dir = request.cwd;
    spawn.endsWithThisProcess = request.endsWithProcessor;
    return spawn;
}

ProgramOutcome OutcomeOf(const host::SpawnResult& spawned) {
    ProgramOutcome outcome;
    outcome.started = spawned.started;
    outcome.status = spawned.status;
    outcome.signal = spawned.signal;
    // The spawn's error number is turned into text only when nothing was started.
    if (!spawned.started) outcome.error = std::strerror(spawned.error);
    return outcome;
}

}  // namespace

TerminalIo::TerminalIo(host::TextCodec codec) : codec_(std::move(codec)) {}

void TerminalIo::write(const std::string& text) { terminal_.write(codec_.toHost(text)); }

void TerminalIo::waitKey() { terminal_.waitKey(); }

void TerminalIo::clearScreen() { terminal_.clearScreen(); }

bool TerminalIo::interrupted() { return terminal_.interrupted(); }

bool TerminalIo::lost() { return terminal_.lost(); }

LineRead TerminalIo::readLine(std::string& line) {
    std::string typed;
    // The length limit applies to the host text, before conversion; line is overwritten whatever
    // the read reports.
    const LineRead read = terminal_.readLine(typed, host::kMaxLineLength);
    line = codec_.toDos(typed);
    return read;
}

ProgramOutcome TerminalIo::run(const ProgramRequest& request) {
    host::SpawnRequest spawn = SpawnRequestFor(request);
    spawn.meanwhile = meanwhile_;
    return OutcomeOf(terminal_.run(std::move(spawn)));
}

}  // namespace karvosh
