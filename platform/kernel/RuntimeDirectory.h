// Where a user's processes meet: one folder only this user can enter.
#pragma once

#include <string>

namespace ce {

// $XDG_RUNTIME_DIR when it is private, else $XDG_STATE_HOME/posvia (by default
// ~/.local/state/posvia), made when missing and closed to others when it is ours but open;
// empty when neither is private. Never a shared /tmp name, which another user could have made
// first.
std::string RuntimeDirectory();

// Owned by this user, mode 0700, a directory and not a link to one.
bool IsPrivateDirectory(const std::string& dir);

} // namespace ce
