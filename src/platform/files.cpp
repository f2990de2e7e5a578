#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace yeb::platform {

namespace {

int16_t last_result = io_ok;
int writes_until_failure = 0;
FileWatcher* file_watcher = nullptr;
std::string game_folder_path;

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

void set_result(int16_t code) {
    last_result = code;
    last_read_ran_short = false;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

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

bool exists_exactly(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void sync_folder(const std::string& path) {
    std::string folder, base;
    split_path(path, folder, base);
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

void set_game_folder(std::string_view folder) {
    game_folder_path = std::string(folder);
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
    return code;
}

int16_t peek_io_result() { return last_result; }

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
            return "access denied";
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

bool open_for_appending(std::string_view name, File& file) {
    file = File{};
    file.path = resolve_file_name(name);
    file.descriptor = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file.descriptor < 0) {
        set_result(result_from_errno(errno, io_access_denied));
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
    if (::fstat(file.descriptor, &info) != 0 || offset < 0 || offset > info.st_size ||
        ::lseek(file.descriptor, static_cast<off_t>(offset), SEEK_SET) != offset) {
        set_result(io_disk_read_error);
        return false;
    }
    file.pending.clear();
    file.at_end = false;
    set_result(io_ok);
    return true;
}

bool begin_replace(std::string_view name, File& file) {
    file = File{};
    file.path = resolve_file_name(name);
    std::string folder, base;
    split_path(file.path, folder, base);
    file.temporary = folder + "." + base + ".tmp" + std::to_string(::getpid());
    file.descriptor =
        ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.descriptor < 0) {
        set_result(result_from_errno(errno, io_access_denied));
        file.temporary.clear();
        return false;
    }
    set_result(io_ok);
    return true;
}

bool commit_replace(File& file) {
    if (!file.is_open()) {
        set_result(io_file_not_open);
        return false;
    }
    const bool synced = ::fsync(file.descriptor) == 0;
    const bool closed = ::close(file.descriptor) == 0;
    file.descriptor = -1;
    if (!synced || !closed || ::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
        set_result(io_disk_write_error);
        ::unlink(file.temporary.c_str());
        file.temporary.clear();
        return false;
    }
    file.temporary.clear();
    sync_folder(file.path);
    set_result(io_ok);
    return true;
}

void abort_replace(File& file) {
    if (file.is_open()) ::close(file.descriptor);
    file.descriptor = -1;
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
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
        set_result(io_file_not_open);
        return false;
    }
    if (writes_until_failure > 0 && --writes_until_failure == 0) {
        set_result(io_disk_write_error);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(file.descriptor, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            set_result(io_disk_write_error);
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
    for (;;) {
        const size_t end = file.pending.find_first_of("\r\n");
        if (end != std::string::npos) {
            // A CR LF pair is one line end; wait for the LF if the CR came last.
            if (file.pending[end] == '\r' && end + 1 == file.pending.size() && !file.at_end) {
                // fall through to read more
            } else {
                line = file.pending.substr(0, end);
                size_t skip = 1;
                if (file.pending[end] == '\r' && end + 1 < file.pending.size() &&
                    file.pending[end + 1] == '\n') {
                    skip = 2;
                }
                file.pending.erase(0, end + skip);
                set_result(io_ok);
                return true;
            }
        }
        if (file.at_end) {
            if (file.pending.empty()) {
                set_result(io_ok);
                return false;
            }
            line = std::move(file.pending);
            file.pending.clear();
            set_result(io_ok);
            return true;
        }
        char chunk[4096];
        const ssize_t got = ::read(file.descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            set_result(io_disk_read_error);
            return false;
        }
        if (got == 0) {
            file.at_end = true;
        } else {
            file.pending.append(chunk, static_cast<size_t>(got));
        }
    }
}

bool write_text_line(File& file, std::string_view line) {
    std::string text(line);
    text += "\r\n";
    return write_block(file, text.data(), text.size());
}

void close_file(File& file) {
    if (file.is_open()) ::close(file.descriptor);
    file.descriptor = -1;
    file.pending.clear();
}

bool delete_file(std::string_view name) {
    const std::string path = resolve_file_name(name);
    if (::unlink(path.c_str()) != 0) {
        set_result(result_from_errno(errno, io_access_denied));
        return false;
    }
    set_result(io_ok);
    return true;
}

std::vector<std::string> find_files(std::string_view extension) {
    std::vector<std::string> names;
    const std::string folder = game_folder_path.empty() ? "." : game_folder_path;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        set_result(io_path_not_found);
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= extension.size() || name.front() == '.') continue;
        if (!equal_ignoring_case(name.substr(name.size() - extension.size()), extension)) continue;
        struct stat info {};
        if (::stat(game_path(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.emplace_back(name);
    }
    ::closedir(directory);
    if (file_watcher != nullptr) file_watcher->listed(extension, names);
    set_result(io_ok);
    return names;
}

}  // namespace yeb::platform
