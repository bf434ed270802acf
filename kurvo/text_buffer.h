// Text put together in memory, a piece at a time: the writer asks for room,
// writes the piece straight into it and says where it ended. Cheaper for
// short pieces than appending to a std::string, which checks and copies
// each one.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace kurvo {

class TextBuffer {
public:
    // Room for `count` more characters; returns where they go.
    char* room(std::size_t count) {
        if (size_ + count > capacity_) grow(size_ + count);
        return data_.get() + size_;
    }
    // The text now ends at `end` (within the room last asked for).
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

    void append(const char* text, std::size_t count) {
        if (count == 0) return;  // an empty buffer's data() is null
        std::memcpy(room(count), text, count);
        size_ += count;
    }
    void append(const TextBuffer& other) { append(other.data(), other.size()); }

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t wanted) {
        std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
        while (capacity < wanted) capacity *= 2;
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
        data_ = std::move(larger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kurvo
