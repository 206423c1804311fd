// The prompt that asks for a password, and the checks of a guarded action
// that use it. The fields themselves are menufiles/passwordfields.h.
#pragma once

#include <string>

#include "menufiles/passwordfields.h"

namespace menu {

// PasswordMatches for an answer the user gave at a prompt: a wrong answer
// (not Esc, not an empty one) costs about a second before anything goes
// on, so that passwords cannot be tried at speed. Keys typed meanwhile are
// kept.
bool AnswerMatches(const std::string& answer, const std::string& field);

// Asks for a password without showing what is typed; the PasswordText, or
// the CancelMark when the user pressed Esc.
std::string PasswordPrompt();

// True without asking when the field is not set; otherwise asks and tells
// whether the answer matches. A refusal is silent.
bool CheckPassword(const std::string& field);

struct ProgramState;

// The line that says a password field the start has read is damaged (set,
// but neither a digest nor a readable password, so that nothing can match
// it), naming the first such field: the system and DOS passwords, those of
// the pages in use, and those of the current page's applications. "" when
// none is. The way back is karvo-menu passwords (karvo(1), Forgotten
// passwords).
std::string DamagedPasswordNotice(const ProgramState& s);

}  // namespace menu
