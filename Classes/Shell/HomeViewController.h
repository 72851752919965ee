#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Common/LinkLabelDelegate.h"

#include "Platform/UI/ImageView.h"

#include <memory>
#include <optional>
#include <string>

// The home tab: the client's skinned home picture and, at its lower right, the company's web link
// from the session. The first time it loads after an online login, when the client never finished
// a file synchronisation here or the server said new data waits, it offers to synchronise now.
class HomeViewController : public BaseViewController, public LinkLabelDelegate {
public:
    static constexpr int kSyncPromptTag = 100;

    HomeViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void viewAfterFirstDidLoad() override;

    void loadWebsiteAddress(const std::optional<std::string>& address);
    void showAlertView(int tag, const std::string& message, const std::string& cancel, const std::string& other);
    void alertViewClicked(int tag, int buttonIndex);
    void linkLabelTouche(LinkLabel& label, int tag) override;
    void updateLanguage(BaseViewController&) override { }

    // What the company link opens: http and https links as they are, a link without a scheme with
    // "http://" in front; nothing for any other scheme.
    static std::optional<std::string> linkToOpen(const std::string& text);

    const std::shared_ptr<ui::ImageView>& homeBg() const { return m_homeBg; }
    const std::shared_ptr<LinkLabel>& linklblWebsite() const { return m_linklblWebsite; }

private:
    std::shared_ptr<ui::ImageView> m_homeBg;
    std::shared_ptr<LinkLabel> m_linklblWebsite;
};
