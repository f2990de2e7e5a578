// The mouse events a backend has received and the engine not yet taken,
// kept in their order among the key bytes: an event is handed out only once
// every key byte that came before it has been taken, and the key bytes that
// came after it wait until it has been (Backend::key_waiting asks
// ahead_of_keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/backend.h"

namespace yeb::platform {

class MouseQueue {
  public:
    // The backend calls these for every key byte it queues and every one the
    // engine takes.
    void key_byte_queued() { ++key_bytes_queued_; }
    void key_byte_taken() { ++key_bytes_taken_; }
    // A key byte still waiting was thrown away: waiting_index 0 is the one
    // the engine would take next. The events after it move up a place.
    void key_byte_dropped(size_t waiting_index) {
        const uint64_t place = key_bytes_taken_ + waiting_index;
        for (Entry& entry : events_) {
            if (entry.key_bytes_before > place) --entry.key_bytes_before;
        }
        --key_bytes_queued_;
    }

    void push(const MouseEvent& event) { events_.push_back({event, key_bytes_queued_}); }
    bool empty() const { return events_.empty(); }
    // The event at the front came before the key byte at the front.
    bool ahead_of_keys() const {
        return !events_.empty() && events_.front().key_bytes_before <= key_bytes_taken_;
    }
    bool take(MouseEvent& event) {
        if (!ahead_of_keys()) return false;
        event = events_.front().event;
        events_.pop_front();
        return true;
    }

  private:
    struct Entry {
        MouseEvent event;
        uint64_t key_bytes_before = 0;
    };
    std::deque<Entry> events_;
    uint64_t key_bytes_queued_ = 0;
    uint64_t key_bytes_taken_ = 0;
};

}  // namespace yeb::platform
