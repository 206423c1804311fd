/*
 * Turns a failure message into a thrown RuntimeFailure, so Fail never returns.
 */
#include "menufiles/failure.h"

namespace menu {

void Fail(const std::string& what) { throw RuntimeFailure{what}; }

}  // namespace menu
