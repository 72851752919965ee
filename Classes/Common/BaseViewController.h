#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Platform/UI/ViewController.h"

#include <string>

// Base of every full screen: follows the interface language from its first viewDidLoad until it
// is destroyed (updateLanguage is called on each change), runs its one-time set-up once
// (viewAfterFirstDidLoad), tracks whether it is on screen, and hands memory warnings on to
// hightVersionViewDidUnload. Subclasses call the base's viewDidLoad first and then, while
// bViewHasLoad() is NO, viewAfterFirstDidLoad at its end.
class BaseViewController : public ui::ViewController, public LanguageManagerDelegate {
public:
    explicit BaseViewController(std::string nibName = {});
    ~BaseViewController() override;

    bool bViewHasLoad() const { return m_bViewHasLoad; }
    bool bViewAppear() const { return m_bViewAppear; }

    void viewDidLoad() override;
    // One-time set-up; overrides call the base version first.
    virtual void viewAfterFirstDidLoad();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void notifiChangelanguage() override;
    // Re-texts the screen from the language tables; empty here.
    virtual void updateLanguage(BaseViewController& sender);

    void didReceiveMemoryWarning() override;
    // Drops the views that the screen can rebuild; empty here.
    virtual void hightVersionViewDidUnload() { }
    // Systems above 5.1 no longer unload views by themselves.
    static bool unloadsViewsOnMemoryWarning(float systemVersion) { return systemVersion > 5.1f; }

private:
    bool m_bViewHasLoad = false;
    bool m_bViewAppear = false;
    LanguageObserverToken m_languageRegistration;
};
