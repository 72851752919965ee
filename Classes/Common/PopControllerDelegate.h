#pragma once

// The screen that presents a full-screen panel and closes it when asked.
class PopControllerDelegate {
public:
    virtual ~PopControllerDelegate() = default;
    virtual void dismissPopController(bool animated) = 0;
};
