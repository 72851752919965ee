#pragma once

#include "Classes/Common/LanguageManagerDelegate.h"
#include "Classes/Common/LanguageObserverToken.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// The home tab: the client's skinned home picture and, at its lower right, the company's web link
// from the session. The first time it loads after an online login, when the client never finished
// a file synchronisation here or the server said new data waits, it offers to synchronise now.
class HomeViewController : public ui::ViewController, public LanguageManagerDelegate {
public:
    static constexpr int kSyncPromptTag = 100;

    HomeViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void viewAfterFirstDidLoad();

    void loadWebsiteAddress(const std::optional<std::string>& address);
    void showAlertView(int tag, const std::string& message, const std::string& cancel, const std::string& other);
    void alertViewClicked(int tag, int buttonIndex);
    void linkLabelTouche();
    void notifiChangelanguage() override { updateLanguage(); }
    void updateLanguage() { }

    // What the company link opens: http and https links as they are, a link without a scheme with
    // "http://" in front; nothing for any other scheme.
    static std::optional<std::string> linkToOpen(const std::string& text);

    const std::shared_ptr<ui::ImageView>& homeBg() const { return m_homeBg; }
    const std::shared_ptr<ui::Label>& linklblWebsite() const { return m_linklblWebsite; }

private:
    std::shared_ptr<ui::ImageView> m_homeBg;
    std::shared_ptr<ui::Label> m_linklblWebsite;
    LanguageObserverToken m_languageToken;
    bool m_bViewHasLoad = false;
};
