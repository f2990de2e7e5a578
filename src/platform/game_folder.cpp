/*
 * Decides in which folder the game plays and stocks the per-user one. The path functions turn the
 * executable's location and two environment values into folder names, with an empty string meaning
 * there is none. choose_game_folder takes such names in a request, and only when it settles on the
 * per-user folder does it run copy_missing_files. Failures come back to the caller as lines of
 * text beside the result, so a file that cannot be copied does not stop the others.
 */
#include "platform/game_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

#ifndef YEB_DATA_FROM_BINARY
#error "YEB_DATA_FROM_BINARY must give the data folder relative to the executable's"
#endif

namespace yeb::platform {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) {
    return std::strerror(error);
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes everything from source into a new file at temporary: 0, or the
// errno of what failed.
int copy_into(int source, const std::string& temporary) {
    // O_EXCL refuses a name that exists, which is why the caller unlinks a leftover temporary
    // first.
    const int target = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (target < 0) return errno;
    int failure = 0;
    char buffer[65536];
    while (failure == 0) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // An interrupted read leaves failure at 0, and the loop reads again.
            if (errno != EINTR) failure = errno;
            continue;
        }
        for (ssize_t done = 0; done < got && failure == 0;) {
            const ssize_t put = ::write(target, buffer + done, static_cast<size_t>(got - done));
            if (put > 0) {
                done += put;
            } else if (put == 0 || errno != EINTR) {
                failure = put == 0 ? EIO : errno;
            }
        }
    }
    // The data is flushed before the caller links the final name to it, so that name does not
    // appear ahead of its contents.
    if (failure == 0 && ::fsync(target) != 0) failure = errno;
    // Closes after a failure too, but keeps the earlier errno.
    if (::close(target) != 0 && failure == 0) failure = errno;
    return failure;
}

}  // namespace

std::string executable_folder() {
    std::error_code error;
    // The link gives the executable's path whatever the current folder or argv[0] may be.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) return "";
    return executable.parent_path().string();
}

std::string shipped_data_folder(const std::string& executable_folder) {
    if (executable_folder.empty()) return "";
    // Works on the text alone: with ../share/yeb as the relative part, /opt/yeb/bin gives
    // /opt/yeb/share/yeb.
    return (fs::path(executable_folder) / YEB_DATA_FROM_BINARY).lexically_normal().string();
}

std::string user_game_folder(const char* xdg_data_home, const char* home) {
    // Relative values are to be ignored, as if unset.
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
        return (fs::path(xdg_data_home) / "yeb").lexically_normal().string();
    }
    if (home != nullptr && home[0] == '/') {
        return (fs::path(home) / ".local/share/yeb").lexically_normal().string();
    }
    return "";
}

CopyReport copy_missing_files(const std::string& from, const std::string& to) {
    CopyReport report;
    DIR* directory = ::opendir(from.c_str());
    if (directory == nullptr) {
        report.problems.push_back("cannot read the shipped worlds in " + from + ": " +
                                  reason(errno));
        return report;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        // Passes over . and .. and also this function's own temporaries, whose names begin with a
        // dot.
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    // readdir promises no order; sorting makes the reports repeatable.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string source_path = from + "/" + name;
        const std::string target_path = to + "/" + name;
        std::error_code error;
        if (!fs::is_regular_file(source_path, error) || file_exists(target_path)) continue;
        const int source = ::open(source_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (source < 0) {
            report.problems.push_back("cannot read " + source_path + ": " + reason(errno));
            continue;
        }
        // The temporary lies in the target folder because a hard link cannot cross file systems,
        // and the process id keeps two running programs apart. DEMO.YEB in process 4321 becomes
        // .DEMO.YEB.copy4321.
        const std::string temporary = to + "/." + name + ".copy" + std::to_string(::getpid());
        ::unlink(temporary.c_str());  // left by a run that was stopped
        int failure = copy_into(source, temporary);
        ::close(source);
        // link refuses a name that exists: a file there stays as it is.
        if (failure == 0 && ::link(temporary.c_str(), target_path.c_str()) != 0) failure = errno;
        ::unlink(temporary.c_str());
        // EEXIST means that the name was taken after the check above, so the file counts neither
        // as copied nor as a problem.
        if (failure == 0) {
            report.copied.push_back(name);
        } else if (failure != EEXIST) {
            report.problems.push_back("cannot copy " + source_path + " into " + to + ": " +
                                      reason(failure));
        }
    }
    return report;
}

// The first case that applies decides: a named folder, the chosen current folder, then the
// per-user one. An empty folder with ok still true stands for the current folder; only a bad named
// folder clears ok.
GameFolderChoice choose_game_folder(const GameFolderRequest& request) {
    GameFolderChoice choice;
    if (!request.named_folder.empty()) {
        if (!is_folder(request.named_folder)) {
            choice.ok = false;
            choice.notes.push_back("--folder " + request.named_folder + ": no such folder");
            return choice;
        }
        choice.folder = request.named_folder;
        return choice;
    }
    if (request.current_folder_chosen) return choice;
    if (request.user_folder.empty()) {
        choice.notes.push_back(
            "neither XDG_DATA_HOME nor HOME names a folder; playing in the current folder");
        return choice;
    }

    std::error_code error;
    fs::create_directories(request.user_folder, error);
    if (error || !is_folder(request.user_folder)) {
        choice.notes.push_back("cannot make the game folder " + request.user_folder + ": " +
                               (error ? error.message() : "it is not a folder") +
                               "; playing in the current folder");
        return choice;
    }
    // Set before copying, so a failed copy adds notes but does not change the choice.
    choice.folder = request.user_folder;

    if (request.data_folder.empty()) {
        choice.notes.push_back("cannot find the program's own folder, nor its shipped worlds");
    } else if (!fs::equivalent(request.data_folder, request.user_folder, error)) {
        // Installed into the user's own data folder, the two are one.
        const CopyReport copy = copy_missing_files(request.data_folder, request.user_folder);
        choice.notes.insert(choice.notes.end(), copy.problems.begin(), copy.problems.end());
    }
    choice.notes.push_back("playing in " + request.user_folder +
                           " (no world in the current folder)");
    return choice;
}

}  // namespace yeb::platform
