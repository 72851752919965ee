#pragma once

class CustomerInfoGroupViewDelegate {
public:
    virtual ~CustomerInfoGroupViewDelegate() = default;
    // The check box of a section that is not the default was tapped.
    virtual void groupViewClick(int indexId, int type) { (void)indexId, (void)type; }
    virtual void deleteSection(int indexId, int type) { (void)indexId, (void)type; }
};
