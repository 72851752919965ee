#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class ProgressView;
}

// One progress row of the sync panel: title, last-sync date, bar and percent or state text.
class SyncInfoItem final : public ui::View, public LanguageManagerDelegate {
public:
    static std::shared_ptr<SyncInfoItem> create(gfx::Rect frame);
    explicit SyncInfoItem(gfx::Rect frame);

    void setTitle(const std::string& title);
    std::string title() const;
    void setDateValue(const std::string& date);
    std::string dateValue() const;
    double progress() const;
    // Exactly 1 also shows "COMPLETED", or how many files are missing.
    void setProgress(double progress);
    // Files of the row's module that the run could not download, and that it could not store:
    // when there are any, the row shows their numbers ("FILESNOTDOWNLOADED", and the text of
    // `notStoredKey` that says why, "FILESNOTSTORED" for no better word) in place of "COMPLETED".
    void setMissingFiles(int notDownloaded, int notStored, std::string notStoredKey = "FILESNOTSTORED");
    std::string lbprogressTxt() const;
    void setLbprogressTxt(const std::string& text);

    void notifiChangelanguage() override;

private:
    std::shared_ptr<ui::Label> m_lbTittle;
    std::shared_ptr<ui::Label> m_lbDateTag;
    std::shared_ptr<ui::Label> m_lbDatevalue;
    std::shared_ptr<ui::ProgressView> m_progress;
    std::shared_ptr<ui::Label> m_lbprogressTxt;
    LanguageObserverToken m_language;
    std::string m_date;
    int m_undownloadedFiles = 0;
    int m_unstoredFiles = 0;
    std::string m_unstoredKey = "FILESNOTSTORED";

    std::string completedText() const;
    void showProgressText(const std::string& text);
};
