/*
 * Keeps messages in arrival order within a fixed capacity.
 */
#include "serve/message_queue.hpp"

void MessageQueue::push(QueuedMessage m)
{
    // Capacity is at least 1, so a full queue has a front to remove and the size never passes the
    // capacity.
    if (items_.size() >= capacity_) {
        items_.pop_front();
        ++dropped_;
        ++total_dropped_;
    }
    items_.push_back(std::move(m));
}

std::deque<QueuedMessage> MessageQueue::take()
{
    std::deque<QueuedMessage> out;
    out.swap(items_);
    return out;
}

bool MessageQueue::pop(QueuedMessage& m)
{
    if (items_.empty()) return false;
    m = std::move(items_.front());
    items_.pop_front();
    return true;
}

long MessageQueue::take_dropped()
{
    const long n = dropped_;
    dropped_ = 0;
    return n;
}
