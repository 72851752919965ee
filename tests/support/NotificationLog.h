#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Records every post of the named notifications, with its object, while it lives.
class NotificationLog {
public:
    explicit NotificationLog(std::vector<std::string> names);
    ~NotificationLog();
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;

    struct Entry {
        std::string name;
        std::any object;
    };
    std::vector<std::string> names() const;
    // The objects of the posts of `name`, each an int.
    std::vector<int> ints(const std::string& name) const;
    void clear() { entries.clear(); }
    std::vector<Entry> entries;

private:
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

}
