/*
 * Wraps POSIX file calls so that failures end up as a small result code in shared static state,
 * which callers read after the call. Names pass through the game folder and a case-blind lookup
 * before a file is opened, replaced or deleted. A replacement runs begin_replace, then write_block
 * or write_text_line, then commit_replace, or abort_replace when it is given up; the lock on the
 * open descriptor marks the temporary file as in use throughout. Text reading keeps its read-ahead
 * in the File itself, while block reading goes straight to the descriptor. The static state has no
 * locking of its own.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace yeb::platform {

namespace {

int16_t last_result = io_ok;
// Tells apart two failures that share a code: access denied reads as "read-only" when it came from
// writing.
bool last_result_from_writing = false;
// Counts down in write_block; 0 means no failure is planned, 1 that the next call fails.
int writes_until_failure = 0;
// Not owned; it has to stay alive until watch_files replaces it.
FileWatcher* file_watcher = nullptr;
std::string game_folder_path;

constexpr std::string_view temporary_marker = ".tmp";
constexpr int max_link_depth = 40;
// Applies only to files that did not exist before, and the process umask still takes bits away
// from it.
constexpr mode_t new_file_mode = 0644;

// Errors without a case of their own become the caller's fallback, so the same unusual errno can
// read as file not found from an open for reading and as access denied from a delete.
int16_t result_from_errno(int error, int16_t fallback) {
    switch (error) {
        case ENOENT: return io_file_not_found;
        case ENOTDIR: return io_path_not_found;
        case EMFILE:
        case ENFILE: return io_too_many_open_files;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return io_access_denied;
        default: return fallback;
    }
}

// The last read failed because the file ended before the bytes asked for.
bool last_read_ran_short = false;

// Resets both side flags along with the code, so a caller that needs one of them must set it after
// this call, as read_block does with last_read_ran_short.
void set_result(int16_t code) {
    last_result = code;
    last_read_ran_short = false;
    last_result_from_writing = false;
}

void set_write_result(int16_t code) {
    set_result(code);
    last_result_from_writing = code != io_ok;
}

// Folds only ASCII letters, independent of the locale: 'A' (65) becomes 'a' (97). Other bytes,
// including those of UTF-8 sequences, must match exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The folder keeps its slash, so folder + base gives the name back: "saves/A.YEB" splits into
// "saves/" and "A.YEB". Without a slash the folder is empty, which callers turn into "." before
// they open it.
void split_path(std::string_view name, std::string& folder, std::string& base) {
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) {
        folder.clear();
        base = std::string(name);
    } else {
        folder = std::string(name.substr(0, slash + 1));
        base = std::string(name.substr(slash + 1));
    }
}

// stat follows symbolic links, so a link whose target is missing counts as not existing. Any other
// stat failure also gives false.
bool exists_exactly(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A rename is recorded in the folder, not in the file, so the folder needs its own fsync to
// survive a power loss. This is best effort: a failure is not reported, as the new file is already
// in place.
void sync_folder(const std::string& path) {
    std::string folder, base;
    split_path(path, folder, base);
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The offset of the first c in text from offset from, or the text's size.
size_t first_of(const std::string& text, size_t from, char c) {
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    if (found == nullptr) return text.size();
    return static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

// Follows symbolic links from path to the file they lead to (which need not
// exist yet). False when the links run in a circle or too deep.
bool follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int depth = 0; depth < max_link_depth; ++depth) {
        struct stat info {};
        // A missing path ends the walk as a success, which lets a link to a file not yet created
        // be used as a target.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        // One byte more than the reported length, so a result that fills the buffer shows that the
        // link may have been cut off. Some file systems report size 0 for a link; 255 is assumed
        // then.
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        std::string folder, base;
        split_path(target, folder, base);
        // A relative link counts from the folder that holds the link, not from the current folder:
        // "saves/a" pointing to "b" leads to "saves/b".
        target = (!link.empty() && link.front() == '/') ? link : folder + link;
    }
    errno = ELOOP;
    return false;
}

// Whether the user may write here: the system allows it and the mode keeps a
// write bit (a program running with every right still leaves a file that was
// made read-only alone).
bool writable(const std::string& path, const struct stat& info) {
    return ::access(path.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

// The process number in a temporary file's name ("." + base + ".tmp" +
// digits), or -1 when the name is not one of ours. With base empty the
// temporary file of any file matches.
long temporary_writer(std::string_view name, std::string_view base) {
    // Searching from the end keeps a ".tmp" inside the base name intact. In ".A.YEB.tmp123" the
    // marker is at 6, the digits are "123" and the base is the 5 characters from 1. A marker below
    // 2 would leave no base name.
    const size_t marker = name.rfind(temporary_marker);
    if (name.empty() || name.front() != '.' || marker == std::string_view::npos || marker < 2) {
        return -1;
    }
    const std::string_view digits = name.substr(marker + temporary_marker.size());
    // Nine digits are at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return -1;
    long writer = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        writer = writer * 10 + (c - '0');
    }
    if (!base.empty() && !equal_ignoring_case(name.substr(1, marker - 1), base)) return -1;
    return writer;
}

// Removes a temporary file whose writer is gone: no process of that number
// runs (other than this one), and no one holds the file's lock. The lock
// also covers a writer whose number was taken over by another process.
void remove_if_abandoned(const std::string& path, long writer) {
    // Signal 0 only asks whether the process exists. ESRCH alone means that it does not; a refusal
    // such as EPERM means it runs under another user. Our own number passes on to the lock test,
    // since the file may be left from an earlier process with that number.
    if (writer != ::getpid() && (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH)) {
        return;
    }
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_NONBLOCK keeps the open from
    // hanging on a pipe of that name.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat opened {};
    struct stat named {};
    // The lock is tried without waiting, so a live writer simply keeps its file. Comparing inode
    // and device makes sure the name still leads to the file that was locked; it could have been
    // renamed or replaced between the open and this test.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
        S_ISREG(opened.st_mode) && ::lstat(path.c_str(), &named) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
        ::unlink(path.c_str());
    }
    ::close(descriptor);
}

// Removes the abandoned temporary files in folder: those of the file base,
// or all of ours when base is empty.
void remove_abandoned_temporaries(const std::string& folder, std::string_view base) {
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return;
    // Names are collected first and removed after the folder is closed, so the listing is not
    // changed while it is being read.
    std::vector<std::pair<std::string, long>> found;
    while (const dirent* entry = ::readdir(directory)) {
        const long writer = temporary_writer(entry->d_name, base);
        // Writer 0 is left out along with -1, because kill with process number 0 addresses the
        // caller's whole process group.
        if (writer > 0) found.emplace_back(folder + entry->d_name, writer);
    }
    ::closedir(directory);
    for (const auto& [path, writer] : found) remove_if_abandoned(path, writer);
}

}  // namespace

void set_game_folder(std::string_view folder) {
    game_folder_path = std::string(folder);
    // Stops at one character so that the root folder "/" is not emptied, which would mean the
    // current folder.
    while (game_folder_path.size() > 1 && game_folder_path.back() == '/') {
        game_folder_path.pop_back();
    }
}

std::string game_path(std::string_view name) {
    if (game_folder_path.empty() || name.empty() || name.front() == '/') return std::string(name);
    return game_folder_path + "/" + std::string(name);
}

int16_t take_io_result() {
    const int16_t code = last_result;
    last_result = io_ok;
    last_result_from_writing = false;
    return code;
}

int16_t peek_io_result() { return last_result; }

bool io_result_from_writing() { return last_result_from_writing; }

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (const char c : name) {
        // The cast matters where char is signed: bytes from 128 up would be negative there and be
        // refused as control characters.
        const auto byte = static_cast<uint8_t>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 32 || byte == 127) return false;
    }
    return true;
}

std::string io_result_text() {
    switch (last_result) {
        case io_ok:
            return "";
        case io_file_not_found:
            return "file not found";
        case io_path_not_found:
            return "folder not found";
        case io_too_many_open_files:
            return "too many files open";
        case io_access_denied:
            return last_result_from_writing ? "read-only" : "access denied";
        case io_disk_read_error:
            return last_read_ran_short ? "file too short" : "read error";
        case io_disk_write_error:
            return "write error";
        case io_file_not_open:
            return "file not open";
        default:
            return "error " + std::to_string(last_result);
    }
}

void fail_write_after(int n) { writes_until_failure = n; }

void watch_files(FileWatcher* watcher) { file_watcher = watcher; }

// The exact name wins over a variant in other case, and saves reading the folder. Among several
// variants the first one listed is taken, so that choice depends on the file system's order.
std::string resolve_file_name(std::string_view name) {
    const std::string exact = game_path(name);
    if (name.empty() || exists_exactly(exact)) return exact;
    std::string folder, base;
    split_path(exact, folder, base);
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return exact;
    std::string found = exact;
    while (const dirent* entry = ::readdir(directory)) {
        if (equal_ignoring_case(entry->d_name, base)) {
            found = folder + entry->d_name;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

bool file_exists(std::string_view name) { return exists_exactly(resolve_file_name(name)); }

bool open_for_reading(std::string_view name, File& file) {
    file = File{};
    file.path = resolve_file_name(name);
    file.descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.descriptor < 0) {
        set_result(result_from_errno(errno, io_file_not_found));
        if (file_watcher != nullptr) file_watcher->opened_for_reading(name, file.path, false);
        return false;
    }
    struct stat info {};
    // Opening a folder read-only succeeds on POSIX systems and only a later read would fail, so it
    // is turned away here.
    if (::fstat(file.descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(file.descriptor);
        file.descriptor = -1;
        set_result(io_access_denied);
        if (file_watcher != nullptr) file_watcher->opened_for_reading(name, file.path, false);
        return false;
    }
    if (file_watcher != nullptr) file_watcher->opened_for_reading(name, file.path, true);
    set_result(io_ok);
    return true;
}

// Writes go straight into the named file, without the temporary file that a replacement uses, so
// what was appended before a failure stays there.
bool open_for_appending(std::string_view name, File& file) {
    file = File{};
    file.path = resolve_file_name(name);
    file.descriptor = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file.descriptor < 0) {
        set_write_result(result_from_errno(errno, io_access_denied));
        return false;
    }
    set_result(io_ok);
    return true;
}

bool seek_file(File& file, int64_t offset) {
    if (!file.is_open()) {
        set_result(io_file_not_open);
        return false;
    }
    struct stat info {};
    // An offset equal to the size is allowed and leaves the file at its end, where the next
    // read_block of one or more bytes runs short.
    if (::fstat(file.descriptor, &info) != 0 || offset < 0 || offset > info.st_size ||
        ::lseek(file.descriptor, static_cast<off_t>(offset), SEEK_SET) != offset) {
        set_result(io_disk_read_error);
        return false;
    }
    // The read-ahead belongs to the old position, so it must go, and at_end with it, or
    // read_text_line would continue with stale text.
    file.pending.clear();
    file.pending_at = 0;
    file.at_end = false;
    set_result(io_ok);
    return true;
}

bool begin_replace(std::string_view name, File& file) {
    file = File{};
    // Links are resolved before anything else because the rename in commit_replace would otherwise
    // replace the link itself rather than its target. It also puts the temporary file in the
    // target's folder, as rename cannot cross file systems.
    if (!follow_links(resolve_file_name(name), file.path)) {
        set_write_result(result_from_errno(errno, io_path_not_found));
        return false;
    }
    std::string folder, base;
    split_path(file.path, folder, base);

    // What the user set stays: a read-only file or folder is not replaced,
    // and the new file gets the old one's permission bits.
    struct stat old_file {};
    const bool replacing = ::stat(file.path.c_str(), &old_file) == 0;
    struct stat folder_info {};
    const std::string folder_path = folder.empty() ? "." : folder;
    if (::stat(folder_path.c_str(), &folder_info) != 0) {
        set_write_result(result_from_errno(errno, io_path_not_found));
        return false;
    }
    // The folder must be writable even when the file is, since creating the temporary file and
    // renaming it both change the folder. Devices, pipes and folders are refused because a rename
    // would put a plain file in their place.
    if ((replacing && (!S_ISREG(old_file.st_mode) || !writable(file.path, old_file))) ||
        !writable(folder_path, folder_info)) {
        set_write_result(io_access_denied);
        return false;
    }

    remove_abandoned_temporaries(folder, base);
    file.temporary = folder + "." + base + std::string(temporary_marker) + std::to_string(::getpid());
    // A file of this name can only be left by an earlier process that had
    // this one's number; it is never shared with it.
    ::unlink(file.temporary.c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink. A replacement starts
    // as 0600, so its contents are private until the old file's permission bits are copied below.
    file.descriptor = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             replacing ? 0600 : new_file_mode);
    if (file.descriptor < 0) {
        set_write_result(result_from_errno(errno, io_access_denied));
        file.temporary.clear();
        return false;
    }
    // Held until the file is in place or given up, so that no one takes it
    // for abandoned meanwhile.
    ::flock(file.descriptor, LOCK_EX);
    if (replacing) {
        // The owner is kept only where the system allows it.
        [[maybe_unused]] const int owned =
            ::fchown(file.descriptor, old_file.st_uid, old_file.st_gid);
        ::fchmod(file.descriptor, old_file.st_mode & 0777);
    }
    set_result(io_ok);
    return true;
}

// After this call the File is closed whether it succeeded or not, and a failure has already
// removed the temporary file, so no abort_replace is needed.
bool commit_replace(File& file) {
    if (!file.is_open()) {
        set_write_result(io_file_not_open);
        return false;
    }
    // The order protects the old file: the data reaches the disk before the rename, and a failed
    // fsync skips the rename. Renamed first, a crash could leave the name on an incomplete file.
    // The descriptor, and with it the lock, is held until the rename is done.
    const bool placed = ::fsync(file.descriptor) == 0 &&
                        ::rename(file.temporary.c_str(), file.path.c_str()) == 0;
    ::close(file.descriptor);
    file.descriptor = -1;
    if (!placed) {
        set_write_result(io_disk_write_error);
        ::unlink(file.temporary.c_str());
        file.temporary.clear();
        return false;
    }
    file.temporary.clear();
    sync_folder(file.path);
    set_result(io_ok);
    return true;
}

// Sets no result code, so the failure that led here can still be read. Calling it again, or after
// a failed commit_replace, does nothing, as the name is empty and the descriptor -1 by then.
void abort_replace(File& file) {
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
    if (file.is_open()) ::close(file.descriptor);
    file.descriptor = -1;
    file.temporary.clear();
}

bool read_block(File& file, void* buffer, size_t count) {
    if (!file.is_open()) {
        set_result(io_file_not_open);
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        // read may return fewer bytes than asked for without being at the end, so the loop goes on
        // from done. On a failure the buffer holds the bytes read so far.
        const ssize_t got = ::read(file.descriptor, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            set_result(io_disk_read_error);
            last_read_ran_short = got == 0;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    set_result(io_ok);
    return true;
}

bool write_block(File& file, const void* buffer, size_t count) {
    if (!file.is_open()) {
        set_write_result(io_file_not_open);
        return false;
    }
    // The countdown runs once per call, not per system call: after fail_write_after(3) two calls
    // pass and the third fails before it writes anything. Each write_text_line counts as one too.
    if (writes_until_failure > 0 && --writes_until_failure == 0) {
        set_write_result(io_disk_write_error);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(file.descriptor, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            set_write_result(io_disk_write_error);
            return false;
        }
        done += static_cast<size_t>(put);
    }
    set_result(io_ok);
    return true;
}

bool read_whole_file(std::string_view name, std::vector<uint8_t>& bytes, size_t max_size) {
    bytes.clear();
    File file;
    if (!open_for_reading(name, file)) return false;
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // Tested before the chunk is added, so bytes never grows past max_size; a file of exactly
        // max_size bytes still passes. On failure the caller gets an empty vector, not a partial
        // file.
        if (got < 0 || bytes.size() + static_cast<size_t>(got) > max_size) {
            close_file(file);
            bytes.clear();
            set_result(io_disk_read_error);
            return false;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close_file(file);
    set_result(io_ok);
    return true;
}

bool replace_file(std::string_view name, const std::vector<uint8_t>& bytes) {
    File file;
    if (!begin_replace(name, file)) return false;
    // Only this step needs abort_replace: a failed begin_replace leaves no temporary file open,
    // and commit_replace cleans up after itself.
    if (!write_block(file, bytes.data(), bytes.size())) {
        const int16_t failure = peek_io_result();
        abort_replace(file);
        set_result(failure);
        return false;
    }
    return commit_replace(file);
}

bool read_text_line(File& file, std::string& line) {
    line.clear();
    if (!file.is_open()) {
        set_result(io_file_not_open);
        return false;
    }
    // Lines are taken from the text read ahead by moving an offset, and what
    // has been searched for a line end is not searched again, so neither many
    // lines nor a long one make the reading slow.
    std::string& pending = file.pending;
    size_t end = file.pending_at;
    for (;;) {
        // Both searches start at end, which is at or after pending_at. With "AB\r\nCD" the first
        // call stops at 2, returns "AB" and moves pending_at to 4; the next finds no line end and
        // returns "CD" once the file has ended.
        end = std::min(first_of(pending, end, '\r'), first_of(pending, end, '\n'));
        // A CR LF pair is one line end; a CR that came last waits for more.
        if (end < pending.size() &&
            !(pending[end] == '\r' && end + 1 == pending.size() && !file.at_end)) {
            line.assign(pending, file.pending_at, end - file.pending_at);
            const bool pair = pending[end] == '\r' && end + 1 < pending.size() &&
                              pending[end + 1] == '\n';
            file.pending_at = end + (pair ? 2 : 1);
            set_result(io_ok);
            return true;
        }
        // Text after the last line end still counts as a line. A file that ends with a line end
        // has no rest, so no extra empty line is returned.
        if (file.at_end) {
            const bool rest = file.pending_at < pending.size();
            if (rest) line.assign(pending, file.pending_at);
            pending.clear();
            file.pending_at = 0;
            set_result(io_ok);
            return rest;
        }
        // end moves back by as much as is erased, so it still marks the same character. With
        // pending_at 4 and end 6, two characters remain and the search resumes at 2.
        end -= file.pending_at;
        pending.erase(0, file.pending_at);
        file.pending_at = 0;
        char chunk[4096];
        const ssize_t got = ::read(file.descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            set_result(io_disk_read_error);
            return false;
        }
        if (got == 0) {
            // The loop runs once more after the end is noted, so that a CR held back as the last
            // character is now accepted as a line end.
            file.at_end = true;
        } else {
            pending.append(chunk, static_cast<size_t>(got));
        }
    }
}

bool write_text_line(File& file, std::string_view line) {
    std::string text(line);
    text += "\r\n";
    return write_block(file, text.data(), text.size());
}

// Does not touch temporary, so a replacement has to end with commit_replace or abort_replace
// instead; closed here, its temporary file would stay behind without a lock.
void close_file(File& file) {
    if (file.is_open()) ::close(file.descriptor);
    file.descriptor = -1;
    file.pending.clear();
    file.pending_at = 0;
}

bool delete_file(std::string_view name) {
    const std::string path = resolve_file_name(name);
    // unlink removes a symbolic link itself and leaves its target, unlike begin_replace, which
    // works on the target.
    if (::unlink(path.c_str()) != 0) {
        set_write_result(result_from_errno(errno, io_access_denied));
        return false;
    }
    set_result(io_ok);
    return true;
}

std::vector<std::string> find_files(std::string_view extension) {
    remove_abandoned_temporaries(game_folder_path.empty() ? "" : game_folder_path + "/", "");
    std::vector<std::string> names;
    const std::string folder = game_folder_path.empty() ? "." : game_folder_path;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        set_result(io_path_not_found);
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        // At least one character must stand before the extension, so ".YEB" alone is no match.
        // Skipping names with a leading dot also keeps temporary files still being written out of
        // the list.
        if (name.size() <= extension.size() || name.front() == '.') continue;
        if (!equal_ignoring_case(name.substr(name.size() - extension.size()), extension)) continue;
        struct stat info {};
        // stat follows links, so a link to a regular file is listed, while folders and links
        // without a target are not.
        if (::stat(game_path(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.emplace_back(name);
    }
    ::closedir(directory);
    if (file_watcher != nullptr) file_watcher->listed(extension, names);
    // Set after the watcher has run, so file calls it may make do not change the result the caller
    // sees.
    set_result(io_ok);
    return names;
}

}  // namespace yeb::platform
