#include "frontends/pc/pc_keys.h"

#include <gtest/gtest.h>

namespace yeb::platform {
namespace {

TEST(TextToCp437, KeepsWhatTheCodePageHolds) {
    EXPECT_EQ(text_to_cp437("Hello, World!"), "Hello, World!");
    EXPECT_EQ(text_to_cp437("\xC3\xA9"), "\x82");              // e acute
    EXPECT_EQ(text_to_cp437("\xC3\x9F\xC2\xBD"), "\xE1\xAB");  // sharp s, one half
    EXPECT_EQ(text_to_cp437("\xE2\x96\x88"), "\xDB");          // full block
    EXPECT_EQ(text_to_cp437("\xC2\xA0"), "\xFF");              // no-break space
}

TEST(TextToCp437, DropsWhatItCannotDeliver) {
    EXPECT_EQ(text_to_cp437("\xE2\x82\xAC"), "");  // the euro sign: not in the code page
    EXPECT_EQ(text_to_cp437("\xE2\x98\xBA"), "");  // the smiley would read as Ctrl-A
    EXPECT_EQ(text_to_cp437("a\xFF"
                            "b"),
              "ab");                                     // an invalid byte
    EXPECT_EQ(text_to_cp437("a\xC3"), "a");              // a cut-off sequence
    EXPECT_EQ(text_to_cp437("\xF0\x9F\x98\x80x"), "x");  // outside the code page
}

}  // namespace
}  // namespace yeb::platform
