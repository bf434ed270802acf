/*
 * Reads a stdio stream through a fixed window: get and read take bytes, peek looks ahead, and fill
 * compacts and refills the window for all three.
 */
#include "byte_input.h"

#include <cstring>

#include "checked_streams.h"

namespace unclasp {

bool ByteInput::fill(std::size_t wanted) {
    if (end_ - pos_ >= wanted) return true;
    if (pos_ > 0) {
        // Moving the unread bytes to the front makes room for a look-ahead of up to kWindow bytes.
        std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    while (end_ < wanted && !at_end_) {
        std::size_t got = std::fread(buffer_ + end_, 1, kWindow - end_, stream_);
        if (got == 0) {
            // A zero-byte read goes through check_input before it is taken as the end, so that a
            // read error can stop the program.
            check_input(stream_, name_);
            at_end_ = true;
        }
        end_ += got;
    }
    return end_ - pos_ >= wanted;
}

std::size_t ByteInput::read(unsigned char* target, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        if (pos_ == end_ && !fill(1)) break;
        std::size_t n = end_ - pos_;
        if (n > count - done) n = count - done;
        std::memcpy(target + done, buffer_ + pos_, n);
        pos_ += n;
        done += n;
    }
    return done;
}

}  // namespace unclasp
