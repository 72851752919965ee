#pragma once

// An object that re-reads the client's configuration switches when asked.
class ConfigDelegate {
public:
    virtual ~ConfigDelegate() = default;
    virtual void loadByConfig() = 0;
};
