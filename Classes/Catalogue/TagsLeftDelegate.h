#pragma once

#include <string>
#include <vector>

// Told which tag the tag list chose: its product ids and its name.
class TagsLeftDelegate {
public:
    virtual ~TagsLeftDelegate() = default;
    virtual void didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName) = 0;
};
