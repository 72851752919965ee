#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Config/ConfigDelegate.h"
#include "Classes/Sync/ResourceUpdateDelegate.h"
#include "Classes/Sync/SyncModelDelegate.h"
#include "Platform/UI/AlertView.h"

#include <memory>
#include <string>

class ResourceUpdateView;
namespace ui {
class ActivityIndicatorView;
class Label;
}

// The Sync tab: the panel with one progress row per synchronised module, the last-sync time, the
// remaining time and the button that starts a synchronisation. It is the engine's delegate from
// its first load: it starts runs, turns the engine's reports into the rows, shows breaks as
// alerts (tags 255 and 256, answered here) and resets the engine at the end of each run.
class SyncViewController final : public BaseViewController, public ConfigDelegate, public SyncModelDelegate,
                                 public ResourceUpdateDelegate, public ui::AlertViewDelegate {
public:
    static constexpr int kBreakAlertTag = 255;
    static constexpr int kStayOfflineAlertTag = 256;

    explicit SyncViewController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadByConfig() override;
    void updateLanguage(BaseViewController& sender) override;
    void getsyncdate();

    void btnSyncClick(ui::Button& sender) override;
    void startIndictorView();
    void stopIndicatorView();
    void syncData();

    void startSyncData() override;
    void setProgress(double fraction, int fileType, int remainSeconds) override;
    void downloadimageFinished(int fileType) override;
    void getCustomerFinished() override;
    void finishedSync() override;
    void breakSync(const std::string& text) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<ResourceUpdateView>& resourceUpdateView() const { return m_resourceUpdateView; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView() const { return m_indicatorView; }

private:
    // The rows show how many files of their module the run could not store.
    void showUnstoredFiles();
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::View> m_syncMainView;
    std::shared_ptr<ResourceUpdateView> m_resourceUpdateView;
    std::shared_ptr<ui::ActivityIndicatorView> m_indicatorView;
};
