#include "frontends/pc/key_buffer.h"

namespace yeb::platform {

void KeyBuffer::push(uint8_t value, bool shift, KeyId repeat_of) {
    bytes_.push_back({{value, shift}, repeat_of});
    mouse_.key_byte_queued();
}

void KeyBuffer::release(KeyId key) {
    if (key == no_key) return;
    // From the back, so that the places of the bytes still to look at stay.
    for (size_t i = bytes_.size(); i-- > 0;) {
        if (bytes_[i].repeat_of != key) continue;
        mouse_.key_byte_dropped(i);
        bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

KeyBuffer::KeyByte KeyBuffer::take() {
    const KeyByte byte = bytes_.front().byte;
    bytes_.pop_front();
    mouse_.key_byte_taken();
    return byte;
}

}  // namespace yeb::platform
