// The game folder: where the program finds its worlds and help texts and
// writes saved games, high scores, edited worlds and printed texts.
//
// The current folder is the game folder, unless the program was started
// without a world in a folder that holds no world file and no configuration
// file. It then plays in a per-user folder, which it makes on first use and
// fills with the shipped worlds and help texts from the data folder installed
// beside the executable, never replacing a file that is already there.
#pragma once

#include <string>
#include <vector>

namespace yeb::platform {

// The folder the running program's executable lies in; empty when unknown.
std::string executable_folder();

// The shipped data folder of a program whose executable lies in
// executable_folder: the same place relative to it in an installed tree
// (bin/ and share/yeb/) and in the build tree.
std::string shipped_data_folder(const std::string& executable_folder);

// The per-user game folder from the values of XDG_DATA_HOME and HOME (null
// when unset): $XDG_DATA_HOME/yeb when that is an absolute path, else
// $HOME/.local/share/yeb; empty when neither names an absolute folder.
std::string user_game_folder(const char* xdg_data_home, const char* home);

struct CopyReport {
    std::vector<std::string> copied;    // file names, in name order
    std::vector<std::string> problems;  // one line each, for standard error
};

// Copies each regular file of from that to lacks (names compared without
// regard to case) into to. A file is written beside its destination and
// linked into place only if nothing of that name has appeared meanwhile, so
// a file already in to is never replaced and no half-copied file is left.
CopyReport copy_missing_files(const std::string& from, const std::string& to);

struct GameFolderRequest {
    std::string named_folder;            // --folder DIR; empty when not given
    bool current_folder_chosen = false;  // a world was named, or the current
                                         // folder holds a world or yeb.cfg
    std::string user_folder;             // user_game_folder(); empty: none
    std::string data_folder;             // shipped_data_folder(); empty: none
};

struct GameFolderChoice {
    bool ok = true;                  // false: the named folder is no folder
    std::string folder;              // empty: the current folder
    std::vector<std::string> notes;  // lines for standard error
};

// Picks the game folder; for the per-user folder it also makes the folder and
// copies the shipped files into it.
GameFolderChoice choose_game_folder(const GameFolderRequest& request);

}  // namespace yeb::platform
