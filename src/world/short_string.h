// Length-prefixed strings with a declared maximum, as every stored record
// holds them: a length byte and room for N characters. The bytes beyond the
// length are kept as they are, so a record read from a file is written back
// byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace yeb {

template <int N>
struct ShortString {
    static_assert(N > 0 && N < 256);
    static constexpr int capacity = N;
    static constexpr int stored_size = N + 1;

    uint8_t length = 0;
    std::array<uint8_t, N> chars{};

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

    // Stores text cut to N characters; bytes beyond the new length keep their
    // old values.
    void assign(std::string_view text) {
        length = static_cast<uint8_t>(std::min<size_t>(text.size(), N));
        std::memcpy(chars.data(), text.data(), length);
    }
    ShortString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    // The length byte is clamped to N when read, so a damaged record can never
    // lead past the characters.
    int size() const { return std::min<int>(length, N); }
    bool empty() const { return size() == 0; }
    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(chars.data()), size());
    }
    std::string str() const { return std::string(view()); }
    // The 1-based character i (1 <= i <= size()).
    uint8_t operator[](int i) const { return chars[i - 1]; }

    void write_to(uint8_t* out) const {
        out[0] = length;
        std::memcpy(out + 1, chars.data(), N);
    }
    void read_from(const uint8_t* in) {
        length = in[0];
        std::memcpy(chars.data(), in + 1, N);
    }

    bool operator==(std::string_view text) const { return view() == text; }
};

}  // namespace yeb
