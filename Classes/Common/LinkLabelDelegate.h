#pragma once

class LinkLabel;

// Told when a touch on a link label ends.
class LinkLabelDelegate {
public:
    virtual ~LinkLabelDelegate() = default;
    virtual void linkLabelTouche(LinkLabel& label, int tag) = 0;
};
