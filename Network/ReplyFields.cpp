/*
 * Fills the hash table that indexOf probes; its keys are views, so the names passed in must
 * outlive it.
 */
#include "Network/ReplyFields.h"

#include <cassert>

ReplyFields::ReplyFields(std::initializer_list<const char*> names)
{
    // At most 64 names in 128 slots: the free slots are what ends the probing.
    assert(names.size() * 2 <= kSlots);
    int index = 0;
    for (const char* name : names) {
        std::string_view key(name);
        std::size_t slot = hash(key) & kMask;
        while (m_slots[slot].index != kNone)
            slot = (slot + 1) & kMask;
        m_slots[slot] = Entry { key, index++ };
    }
}

std::string_view ReplyFields::name(int index) const
{
    for (const Entry& entry : m_slots)
        if (entry.index == index && index != kNone)
            return entry.name;
    return {};
}
