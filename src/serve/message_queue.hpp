#pragma once
// What the MQTT sink keeps while the broker is away: a bounded queue, the oldest dropped first.
#include <cstddef>
#include <deque>
#include <string>

struct QueuedMessage {
    std::string topic;
    std::string payload;
};

class MessageQueue {
public:
    explicit MessageQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}
    // Full: the oldest message makes room and counts as dropped.
    void push(QueuedMessage m);
    // Everything queued, oldest first; the queue is then empty.
    std::deque<QueuedMessage> take();
    // The oldest message, taken out; false when there is none.
    bool pop(QueuedMessage& m);
    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Dropped since the last call (and the total, which is not reset).
    long take_dropped();
    long dropped_total() const { return total_dropped_; }

private:
    std::size_t capacity_;
    std::deque<QueuedMessage> items_;
    long dropped_ = 0;
    long total_dropped_ = 0;
};
