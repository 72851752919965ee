/*
 * The logo's pop-up reports the tap on its button through this interface.
 */
#pragma once

class LoginPopControllerDelegate {
public:
    virtual ~LoginPopControllerDelegate() = default;
    virtual void goBackLoginView() = 0;
};
