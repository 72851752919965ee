#pragma once

// Told by the comparison panel after it removed entries.
class ProductCompareDelegate {
public:
    virtual ~ProductCompareDelegate() = default;
    virtual void changeAddCompareButtonState() = 0;
};
