// File services: open, create, read and write blocks and text lines, close,
// delete, and directory search. Every operation leaves a result code (0 for
// success) that the caller tests with take_io_result.
//
// Names are looked up without regard to letter case, so "MYWORLD.YEB" finds
// "myworld.yeb"; a file that does not exist yet is created with the name as
// given. A relative name is taken in the game folder, the current folder
// unless set_game_folder names another. Replacing a file goes through a
// temporary file in the same folder that is renamed over the old one only
// once every write has succeeded; the new file keeps the old one's permission
// bits, a symbolic link is followed and its target replaced, and a read-only
// file or folder is not replaced.
//
// A temporary file is named "." + the file's name + ".tmp" + the writer's
// process number, and is locked while it is written. One whose writer is
// gone (a program killed in the middle of a save) is removed the next time
// its file is replaced or its folder is listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yeb::platform {

// Result codes, as the error window shows them.
enum IoResult : int16_t {
    io_ok = 0,
    io_file_not_found = 2,
    io_path_not_found = 3,
    io_too_many_open_files = 4,
    io_access_denied = 5,
    io_disk_read_error = 100,
    io_disk_write_error = 101,
    io_file_not_open = 103,
};

struct File {
    int descriptor = -1;
    std::string path;       // the file as found or to be created (when replacing,
                            // the file a symbolic link leads to)
    std::string temporary;  // while replacing: the file being written
    std::string pending;    // text read ahead by read_text_line,
    size_t pending_at = 0;  // of which the lines before this offset are taken
    bool at_end = false;
    bool is_open() const { return descriptor >= 0; }
};

// The folder that relative names are taken in; empty for the current folder.
void set_game_folder(std::string_view folder);
// The name as a path: in the game folder when it is relative.
std::string game_path(std::string_view name);

// The result of the last operation; reading it clears it.
int16_t take_io_result();
int16_t peek_io_result();
// Whether the last failure came from writing (creating or replacing a file,
// or a write), as opposed to reading.
bool io_result_from_writing();
// The last result in a few words for the user ("file not found", "file too
// short" for a read that met the end of the file, "read-only" for a file or
// folder that may not be written); empty after a success.
std::string io_result_text();

// Whether a name that comes from a file (a world's stored name, a help link)
// names a file in the game folder: it is not empty and holds no path
// separator, drive colon, control character or "..".
bool is_plain_file_name(std::string_view name);

// The existing file whose name matches without regard to case (the exact
// name first), or the name itself when none does.
std::string resolve_file_name(std::string_view name);
bool file_exists(std::string_view name);

bool open_for_reading(std::string_view name, File& file);
// Opens the named file for writing at its end, creating it when it does not
// exist yet.
bool open_for_appending(std::string_view name, File& file);
// Starts replacing (or creating) the named file; a symbolic link is followed
// to the file it names. Refused as access denied when the file or its folder
// is read-only. Nothing happens to an existing file until commit_replace.
bool begin_replace(std::string_view name, File& file);
// Flushes the new file to disk and puts it in place of the old one.
bool commit_replace(File& file);
// Gives up a replacement: the temporary file is removed, the old file stays.
void abort_replace(File& file);

// Moves a file opened for reading to byte offset from its start. An offset
// outside 0 .. the file's size fails as a read error, so a damaged offset can
// never lead past the end.
bool seek_file(File& file, int64_t offset);
// Reads exactly count bytes; a short read is a read error.
bool read_block(File& file, void* buffer, size_t count);
bool write_block(File& file, const void* buffer, size_t count);
// Reads a whole file of at most max_size bytes; a larger file fails as a
// read error.
bool read_whole_file(std::string_view name, std::vector<uint8_t>& bytes, size_t max_size);
// Replaces (or creates) the named file with bytes through a temporary file:
// on any failure the old file stays as it was.
bool replace_file(std::string_view name, const std::vector<uint8_t>& bytes);
// One line without its line end (CR LF, LF or CR). False at the end of the
// file or on an error.
bool read_text_line(File& file, std::string& line);
bool write_text_line(File& file, std::string_view line);
void close_file(File& file);
bool delete_file(std::string_view name);

// The names of the files in the game folder whose name ends in extension
// (compared without regard to case), in the order the folder lists them.
// Temporary files left by writers that are gone are removed on the way.
std::vector<std::string> find_files(std::string_view extension);

// Watches what the program reads from the folder: a recorded session notes
// each file and listing, a replayed one compares them and gives the program
// the listings it had.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    // The program opened the file at path for reading under the name it asked
    // for, or (found false) tried to and there was none.
    virtual void opened_for_reading(std::string_view name, const std::string& path,
                                    bool found) = 0;
    // The program listed the folder; the watcher may change the list.
    virtual void listed(std::string_view extension, std::vector<std::string>& names) = 0;
};
// nullptr: nobody watches.
void watch_files(FileWatcher* watcher);

// Test hook: the n-th write from now fails as a full disk would (n >= 1);
// 0 turns the failure off.
void fail_write_after(int n);

}  // namespace yeb::platform
