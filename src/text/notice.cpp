#include "text/notice.h"

#include "text/text_window.h"

namespace yeb {

void show_notice(std::string_view title, const std::vector<std::string>& lines) {
    TextWindow window;
    init_text_window(window);
    window.title = title;
    for (const std::string& line : lines) {
        // A notice's lines are plain text: one that would read as a link,
        // label or heading (a file name can begin with anything) is moved
        // one column on instead.
        const bool marked = !line.empty() && (line[0] == '!' || line[0] == ':' || line[0] == '$');
        append_window_line(window, marked ? " " + line : line);
    }
    open_window(window);
    run_text_window(window, false, false);
    close_window(window);
    clear_window_lines(window);
}

void append_notice_text(std::vector<std::string>& lines, std::string_view text, size_t width) {
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace yeb
