// Fuzz entry point for world texts: any text handed to the reader is either
// refused with errors that name their line and column, or turned into a world
// the game would load, which the checker can read and which decompiles into a
// text that compiles back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "checker/world_check.h"
#include "elements/element_table.h"
#include "world/world_files.h"
#include "world_text/text_reader.h"
#include "world_text/text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool table_built = [] {
        yeb::init_element_table_for_play();
        return true;
    }();
    (void)table_built;
    if (size > 1 << 20) return 0;

    const yeb::CompiledWorld compiled =
        yeb::compile_world_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!compiled.accepted()) {
        for (const yeb::TextError& error : compiled.errors) {
            if (error.line < 1 || error.column < 1 || error.message.empty()) std::abort();
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    yeb::write_stored_world(compiled.world, bytes);
    yeb::StoredWorld loaded;
    std::string where, reason;
    if (!yeb::read_stored_world(bytes, loaded, where, reason)) std::abort();
    yeb::check_world(loaded);

    const yeb::CompiledWorld again = yeb::compile_world_text(yeb::decompile_world(loaded));
    std::vector<uint8_t> bytes_again;
    yeb::write_stored_world(again.world, bytes_again);
    if (!again.accepted() || bytes_again != bytes) std::abort();
    return 0;
}
