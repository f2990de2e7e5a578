// The key bytes a frontend has received and the program not yet read, kept
// in their order among the mouse events (MouseQueue), and the rule that keeps
// a held key from running ahead of the program: an auto-repeat is queued
// only while no earlier key waits unread, and when a key is released its
// repeats still waiting are dropped. Keys really pressed are always kept.
#pragma once

#include <cstdint>
#include <deque>

#include "frontends/mouse_queue.h"

namespace yeb::platform {

class KeyBuffer {
  public:
    // A physical key as the frontend names it (SDL's scan code, the place
    // of the page's key), never no_key.
    using KeyId = int;
    static constexpr KeyId no_key = 0;

    struct KeyByte {
        uint8_t value;
        bool shift;
    };

    explicit KeyBuffer(MouseQueue& mouse) : mouse_(mouse) {}
    KeyBuffer(const KeyBuffer&) = delete;
    KeyBuffer& operator=(const KeyBuffer&) = delete;

    // Whether an auto-repeat that comes in now is to be queued.
    bool takes_repeat() const { return bytes_.empty(); }
    // Queues a byte of a key-down; repeat_of names the key when the key-down
    // was its auto-repeat.
    void push(uint8_t value, bool shift, KeyId repeat_of = no_key);
    // The key was let go: the bytes its auto-repeat queued go.
    void release(KeyId key);

    bool empty() const { return bytes_.empty(); }
    // The byte at the front, taken out; the buffer must not be empty.
    KeyByte take();

  private:
    struct Entry {
        KeyByte byte;
        KeyId repeat_of;
    };
    std::deque<Entry> bytes_;
    MouseQueue& mouse_;
};

}  // namespace yeb::platform
