#pragma once

#include <atomic>
#include <string>

// A flag that workers may read while the main loop sets it.
class SharedFlag {
public:
    SharedFlag(bool value = false)
        : m_value(value)
    {
    }
    SharedFlag(const SharedFlag& other)
        : m_value(bool(other))
    {
    }
    SharedFlag& operator=(const SharedFlag& other)
    {
        m_value.store(bool(other), std::memory_order_relaxed);
        return *this;
    }
    SharedFlag& operator=(bool value)
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_value;
};

// One shown customer as the customer lists need it, without its values, addresses and contacts:
// its row (NULL texts as empty texts) and the values of its "City" and "State/Province/Region"
// fields, by which the lists group. Its hidden flag may change while a worker reads it.
struct CustomerSummary {
    int customer_id = 0;
    std::string customer_name;
    std::string customer_info_id;
    float discount = 0;
    SharedFlag hidden = false;
    std::string city;
    std::string state;
};
