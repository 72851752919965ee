#pragma once

#include "Platform/Net/JsonReader.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

// The members of one kind of reply object that a decoder reads, looked up by name in one pass
// over the object's members: a decoder keeps the value of the last member of each name, as a
// parsed tree would.
class ReplyFields {
public:
    static constexpr int kNone = -1;

    ReplyFields(std::initializer_list<const char*> names);
    // Reads an object's members into v by their positions here; a member that the list does
    // not name is checked and skipped. container(index, value) may take a member itself (a
    // nested array, say) and answer true; the others are read as scalars.
    template<std::size_t N, class Container>
    void read(net::JsonValue& object, std::array<net::JsonScalar, N>& v, Container&& container) const
    {
        object.forEachField([&](std::string_view key, net::JsonValue& value) {
            int index = indexOf(key);
            if (index != kNone && !container(index, value))
                v[std::size_t(index)] = value.scalar();
        });
    }
    template<std::size_t N>
    void read(net::JsonValue& object, std::array<net::JsonScalar, N>& v) const
    {
        read(object, v, [](int, net::JsonValue&) { return false; });
    }

    // The name at a position of the list; empty for none.
    std::string_view name(int index) const;

    // The position of the name in the list, or kNone.
    int indexOf(std::string_view key) const
    {
        for (std::size_t slot = hash(key) & kMask;; slot = (slot + 1) & kMask) {
            const Entry& entry = m_slots[slot];
            if (entry.index == kNone)
                return kNone;
            if (entry.name == key)
                return entry.index;
        }
    }

private:
    static constexpr std::size_t kSlots = 128;
    static constexpr std::size_t kMask = kSlots - 1;
    struct Entry {
        std::string_view name;
        int index = kNone;
    };
    static std::size_t hash(std::string_view key)
    {
        if (key.empty())
            return 0;
        return key.size() * 131 + std::size_t(static_cast<unsigned char>(key[0])) * 31
            + std::size_t(static_cast<unsigned char>(key[key.size() / 2])) * 7 + static_cast<unsigned char>(key.back());
    }

    std::array<Entry, kSlots> m_slots {};
};

// The scalar values of one reply object, by the positions of a ReplyFields list.
template<std::size_t N>
using ReplyScalars = std::array<net::JsonScalar, N>;
