// Where a user's processes meet: a directory only this user can enter.
#pragma once

#include <string>

namespace ce {

// $XDG_RUNTIME_DIR when it is private to this user, else /tmp/ce-runtime-<uid> (made when
// missing); empty when neither is private.
std::string RuntimeDirectory();

} // namespace ce
