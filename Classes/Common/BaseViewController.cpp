/*
 * Gives screens a common life cycle around language changes, visibility and memory warnings.
 * viewDidLoad registers the screen with the LanguageManager, whose call to notifiChangelanguage
 * goes on to the subclass's updateLanguage. The first-load flag is set by viewAfterFirstDidLoad
 * and not by viewDidLoad, so a subclass can still tell a first load from a later one.
 */
#include "Classes/Common/BaseViewController.h"

#include "Classes/Common/PublicFunction.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/Log.h"

namespace {
// Linux reports no graded memory pressure; a warning is the "warning" level.
constexpr int kMemoryWarningLevel = 1;
}

BaseViewController::BaseViewController(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
}

BaseViewController::~BaseViewController() = default;

void BaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // viewDidLoad can run again when a view is rebuilt; the check keeps the screen to one
    // registration.
    if (!m_languageRegistration.isRegistered()) {
        auto self = std::static_pointer_cast<BaseViewController>(sharedFromThis());
        // The manager receives a weak pointer, so this argument does not keep the screen alive.
        m_languageRegistration = LanguageManager::sharedInstance()->registerLanugageNotification(
            std::weak_ptr<LanguageManagerDelegate>(std::static_pointer_cast<LanguageManagerDelegate>(self)));
    }
}

void BaseViewController::viewAfterFirstDidLoad()
{
    m_bViewHasLoad = true;
}

void BaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    m_bViewAppear = true;
}

void BaseViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    m_bViewAppear = false;
}

void BaseViewController::notifiChangelanguage()
{
    updateLanguage(*this);
}

void BaseViewController::updateLanguage(BaseViewController&)
{
}

void BaseViewController::didReceiveMemoryWarning()
{
    ui::ViewController::didReceiveMemoryWarning();
    core::Log::printf("~~~~~~~~~~~~~~level~~~~~~~~~~~~~~~ %d", kMemoryWarningLevel);
    // Version 5.1 itself does not pass the test, 6.0 does.
    if (unloadsViewsOnMemoryWarning(PublicFunction::getDeviceVersion()))
        hightVersionViewDidUnload();
}
