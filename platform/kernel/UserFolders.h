// The user's own folders: home, the base folders of the desktop's rules, folders made private.
#pragma once

#include <string>

namespace ce {

// $HOME when absolute, else the password entry's; empty when neither is.
std::string HomeDirectory();

// $variable when it is absolute (a relative one is ignored, as the base directory rules say),
// else the home folder joined with fallback, such as ".local/state"; empty without a home.
std::string BaseDirectory(const char* variable, const char* fallback);

// Makes the missing folders of an absolute path, each 0700 as it is made.
bool MakeFolders(const std::string& path);

} // namespace ce
