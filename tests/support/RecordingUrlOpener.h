#pragma once

#include "Platform/Foundation/UrlOpener.h"

#include <mutex>
#include <string>
#include <vector>

namespace core {

// An opener for tests: remembers the links that passed the check instead of opening them.
class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened() const;

protected:
    bool launch(const std::string& url) override;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_opened;
};

}
