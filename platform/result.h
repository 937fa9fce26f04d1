#pragma once
// One spelling of failure for every operation that can fail: a status of the operation's own
// kind (an enum whose zero value, Ok or None, is success) and a message for the user.

#include <string>

namespace platform {

template <class Kind> struct Result {
    Kind status{};       // what happened; Kind{} is success
    std::string message; // for the user: what failed and where (some also say what was done)
    bool ok() const { return status == Kind{}; }
};

} // namespace platform
