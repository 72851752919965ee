#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Classes/Sync/ResourceUpdateDelegate.h"
#include "Classes/Sync/SyncItemView.h"

#include <memory>
#include <string>

class SyncInfoItem;
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}

// The sync panel: a progress row for each shown module (catalogue, sales library, customers),
// the remaining time while a synchronisation runs, and the button that starts one, with a badge
// when the server has new data.
class ResourceUpdateView final : public SyncItemView, public LanguageManagerDelegate {
public:
    static constexpr int kBadgeTag = 8888;

    static std::shared_ptr<ResourceUpdateView> create(gfx::Rect frame);
    explicit ResourceUpdateView(gfx::Rect frame) : SyncItemView(frame) { }

    void setDelegate(const std::weak_ptr<ResourceUpdateDelegate>& delegate) { m_delegate = delegate; }

    bool btnSyncEnabled() const { return m_btnSyncEnabled; }
    // YES: the button works and the remaining time hides; NO: the other way round.
    void setBtnSyncEnabled(bool enabled);
    const std::string& syncDate() const { return m_syncDate; }
    void setSyncDate(const std::string& date);
    int remainTime() const { return m_remainTime; }
    void setRemainTime(int seconds);
    // YES takes the pending badge off the button; NO puts it on.
    void hiddenIndicator(bool hidden);
    void showStartCheck();
    // The run has ended: a row still checking shows no progress instead.
    void endStartCheck();
    void setIsCatalogOnshow(bool shown);
    void setIsSalesLibraryOnShow(bool shown);
    void setIsCustomerOnShow(bool shown);
    void resetItemsFrame();
    void resetProgress();
    void notifiChangelanguage() override;

    // The remaining-time text: "less than a minute" up to 60 s, else the whole minutes rounded up
    // put into the one number placeholder of the language text; none above 1000 minutes.
    static std::optional<std::string> remainingText(int seconds);

    const std::shared_ptr<SyncInfoItem>& syncInfoProduc() const { return m_syncInfoProduc; }
    const std::shared_ptr<SyncInfoItem>& syncInfoIcon() const { return m_syncInfoIcon; }
    const std::shared_ptr<SyncInfoItem>& syncInfoCustomer() const { return m_syncInfoCustomer; }
    const std::shared_ptr<ui::Label>& lblRemainTime() const { return m_lblRemainTime; }
    const std::shared_ptr<ui::Button>& btnsync() const { return m_btnsync; }

private:
    void initializationView();

    std::weak_ptr<ResourceUpdateDelegate> m_delegate;
    std::shared_ptr<SyncInfoItem> m_syncInfoProduc;
    std::shared_ptr<SyncInfoItem> m_syncInfoIcon;
    std::shared_ptr<SyncInfoItem> m_syncInfoCustomer;
    std::shared_ptr<ui::Label> m_lblRemainTime;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicator;
    std::shared_ptr<ui::Button> m_btnsync;
    bool m_btnSyncEnabled = true;
    std::string m_syncDate;
    int m_remainTime = 0;
    bool m_remainTimeSet = false;
    bool m_isCatalogOnshow = true;
    bool m_isCustomerOnShow = true;
    bool m_isSalesLibraryOnShow = true;
    LanguageObserverToken m_language;
};
