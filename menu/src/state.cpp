/*
 * Owns one shared program state; ResetState destroys the old object, so references State() gave
 * earlier become invalid.
 */
#include "menu/state.h"

#include <memory>

namespace menu {
namespace {
std::unique_ptr<ProgramState> g_state = std::make_unique<ProgramState>();
}

ProgramState& State() { return *g_state; }

void ResetState() { g_state = std::make_unique<ProgramState>(); }

void Fail(const std::string& what) { throw RuntimeFailure{what}; }

}  // namespace menu
