// Per-user copies of the files in a program folder this user cannot write, as desktop Windows
// keeps them for programs installed in read-only folders. The program's paths stay the same.
#pragma once

#include <string>

namespace ce {

class UserStore {
  public:
    // Where a read of this native path finds its file: the user's copy when the path lies in
    // a program folder this user cannot write and the store holds it, else the path itself.
    static std::string ForReading(const std::string& path);
    // Where a write of this native path goes: into the store, its folder made when missing,
    // when the path lies in a program folder this user cannot write; else the path itself.
    static std::string ForWriting(const std::string& path);

  private:
    // The file's name when the path names one directly inside a read-only program folder.
    static std::string NameInReadOnlyProgramFolder(const std::string& path);
    // The store's folder for that file: $XDG_DATA_HOME/posvia for data (.csv), else
    // $XDG_STATE_HOME/posvia; empty when there is no home to put it in.
    static std::string FolderFor(const std::string& name);
    // A folder of this user's own, not a link: another's folder there is not written into.
    static bool IsOwnFolder(const std::string& folder);
};

} // namespace ce
