#pragma once

#include "Classes/Common/PopControllerDelegate.h"

// The detail screen as the image viewer sees it: closing, and moving to the previous (1) or next
// (2) product of the browse list.
class DetailImageDelegate : public PopControllerDelegate {
public:
    virtual void changeProduct(int direction) = 0;
};
