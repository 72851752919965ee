#pragma once

#include <string>

// The screen that shows a synchronisation hears of its start, progress, end and breaks.
class SyncModelDelegate {
public:
    virtual ~SyncModelDelegate() = default;
    virtual void startSyncData() { }
    // The run broke off; an empty text means the user has been told already (a withheld reply).
    virtual void breakSync(const std::string& text) { (void)text; }
    // A file type had nothing to fetch.
    virtual void downloadimageFinished(int fileType) { (void)fileType; }
    virtual void finishedSync() { }
    virtual void setProgress(double fraction, int fileType, int remainSeconds)
    {
        (void)fraction;
        (void)fileType;
        (void)remainSeconds;
    }
    virtual void getCustomerFinished() { }
};
