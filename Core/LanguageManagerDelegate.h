#pragma once

// An object that re-texts itself when the interface language changes.
class LanguageManagerDelegate {
public:
    virtual ~LanguageManagerDelegate() = default;
    virtual void notifiChangelanguage() = 0;
};
