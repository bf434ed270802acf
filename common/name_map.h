// A map from names to values in one vector (open addressing): the tables of
// glyph names that every run makes again, where a hash-map node per name
// would cost more to make and free than the run's use of them. The names
// are views: what they view must outlive the map. No name is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// FNV-1a: a few instructions a character for names of a dozen.
inline uint64_t name_hash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (h >> 29);
}

template <typename Value>
class NameMap {
public:
    // Room for `expected` names before the table grows.
    explicit NameMap(std::size_t expected = 0) { slots_.resize(slot_count_for(expected)); }

    // The value of `name`, inserted as `value` if the map lacks it; second:
    // whether it was inserted.
    std::pair<Value*, bool> emplace(std::string_view name, const Value& value) {
        if (4 * (size_ + 1) > 3 * slots_.size()) grow();
        Slot& slot = slots_[slot_of(name)];
        if (!slot.name.empty()) return {&slot.value, false};
        slot = Slot{name, value};
        ++size_;
        return {&slot.value, true};
    }
    Value& operator[](std::string_view name) { return *emplace(name, Value{}).first; }

    const Value* find(std::string_view name) const {
        if (name.empty()) return nullptr;
        const Slot& slot = slots_[slot_of(name)];
        return slot.name.empty() ? nullptr : &slot.value;
    }
    std::size_t size() const { return size_; }

    // Calls `visit(name, value)` for every name, in no particular order.
    template <typename Visit>
    void for_each(Visit visit) const {
        for (const Slot& slot : slots_)
            if (!slot.name.empty()) visit(slot.name, slot.value);
    }

private:
    struct Slot {
        std::string_view name;  // empty: a free slot
        Value value{};
    };

    // Filled to three quarters at most.
    static std::size_t slot_count_for(std::size_t names) {
        std::size_t count = 16;
        while (3 * count < 4 * names) count *= 2;
        return count;
    }
    // The slot that holds `name`, or the free one where it would go.
    std::size_t slot_of(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = name_hash(name) & mask;; slot = (slot + 1) & mask)
            if (slots_[slot].name.empty() || slots_[slot].name == name) return slot;
    }
    void grow() {
        std::vector<Slot> old(slot_count_for(slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old)
            if (!slot.name.empty()) slots_[slot_of(slot.name)] = slot;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};
