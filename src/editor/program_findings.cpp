#include "editor/program_findings.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "text/notice.h"
#include "text/text_window.h"
#include "world/data_model.h"

namespace yeb {

namespace {

constexpr std::string_view keep_label = "keep";
// A link's text has the window's inner width less the arrow's columns.
constexpr size_t link_text_width = 38;
// Wrapped rows must not begin with "!", since the search upward from the current row takes the
// first such row as the finding's link.
constexpr std::string_view continued = "     ";

// The whole label has to be a number: "12" gives 12, while "12a" (digits followed by a rest) and
// "" both give 0.
int line_of_label(std::string_view label) {
    int line = 0;
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), line);
    return error == std::errc{} && end == label.data() + label.size() ? line : 0;
}

}  // namespace

std::vector<ProgramFinding> program_findings(std::span<const uint8_t> text, int16_t actor_index) {
    ProgramContext context;
    // actor_count is the index of the last actor, so the bound is inclusive; the actor being
    // edited is skipped, because its program is the text passed in.
    for (int16_t i = 0; i <= board.actor_count; ++i) {
        const Actor& actor = board.actors[i];
        if (i == actor_index || !actor.program || actor.program_len <= 0) continue;
        // The smaller of the two lengths keeps the view inside the stored text when program_len is
        // larger than it.
        const size_t length =
            std::min(actor.program->size(), static_cast<size_t>(actor.program_len));
        context.others.emplace_back(actor.program->data(), length);
    }
    std::vector<ProgramFinding> findings = check_program(text, context);
    std::erase_if(findings,
                  [](const ProgramFinding& finding) { return finding.severity == Severity::note; });
    return findings;
}

int choose_program_finding(const std::vector<ProgramFinding>& findings) {
    TextWindow window;
    init_text_window(window);
    window.title = "Program check";
    append_window_line(window, "$The check of the program found:");
    append_window_line(window, "");
    // Each finding is a link to its line, its text wrapped under it.
    for (const ProgramFinding& finding : findings) {
        std::vector<std::string> parts;
        append_notice_text(parts, "Line " + std::to_string(finding.line) + ": " + finding.message,
                           link_text_width);
        for (size_t i = 0; i < parts.size(); ++i) {
            // Built piece by piece: "!" + a string trips a false overlap
            // warning of GCC 12.
            std::string line(i == 0 ? "!" : continued);
            if (i == 0) {
                line += std::to_string(finding.line);
                line += ';';
            }
            line += parts[i];
            append_window_line(window, line);
        }
    }
    append_window_line(window, "");
    std::string keep_line = "!";
    keep_line += keep_label;
    keep_line += ";Keep the program as it is";
    append_window_line(window, keep_line);
    window.current_line = 3;  // the first finding
    open_window(window);
    run_text_window(window, true, false);
    close_window(window);

    int line = 0;
    if (!window_cancelled) {
        // Enter on a finding's wrapped text counts for the finding.
        std::string label = window.selected_label.str();
        for (int i = window.current_line; label.empty() && i >= 1; --i) {
            const std::string_view text = window.line(i).view();
            if (!text.empty() && text.front() == '!') label = text.substr(1, text.find(';') - 1);
        }
        if (label != keep_label) line = line_of_label(label);
    }
    clear_window_lines(window);
    return line;
}

}  // namespace yeb
