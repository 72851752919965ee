/*
 * Builds the synchronisation panel and turns the engine's reports into bar positions, texts and
 * alerts. The views are made in viewDidLoad(), and only then does viewAfterFirstDidLoad() make
 * this controller the engine's delegate, because the report handlers use the panel without a null
 * check. A run goes from btnSyncClick() through startIndictorView() to the engine, comes back
 * through the progress and finish callbacks, and ends in finishedSync() or breakSync(). Both
 * endings pass through stopIndicatorView(), which frees the button and the engine for the next
 * run.
 */
#include "Classes/Sync/SyncViewController.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Classes/Sync/ResourceUpdateView.h"
#include "Classes/Sync/SyncInfoItem.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <cstdio>

namespace {

// Takes a fraction, not a percentage: 0.256 with "%.0f%%" gives "26%". The format must consume
// exactly one double, and snprintf cuts the text at 31 characters.
std::string percent(double value, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value * 100);
    return text;
}

}

void SyncViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(0xEE, 0xF1, 0xF4));
    auto bar = std::make_shared<ui::ImageView>(gfx::Rect{-5, 0, 1029, 44});
    bar->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    view()->addSubview(bar);
    m_titleLabel = std::make_shared<ui::Label>(gfx::Rect{490, 5, 300, 30});
    m_titleLabel->setTextColor(gfx::Color::white());
    m_titleLabel->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_titleLabel);
    m_syncMainView = std::make_shared<ui::View>(gfx::Rect{-2, 44, 1030, 620});
    m_syncMainView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_syncMainView);
    m_resourceUpdateView = ResourceUpdateView::create({0, 0, 1030, 300});
    // The controller owns the panel, so the panel gets a weak reference back; a strong one would
    // keep both alive for ever. sharedFromThis() needs an owning shared_ptr, which is why this
    // cannot move into the constructor.
    m_resourceUpdateView->setDelegate(std::weak_ptr<ResourceUpdateDelegate>(
        std::static_pointer_cast<SyncViewController>(sharedFromThis())));
    m_syncMainView->addSubview(m_resourceUpdateView);
    // The interface file's spinner: beside the title, grey.
    m_indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    m_indicatorView->setFrame({455, 10, 24, 24});
    view()->addSubview(m_indicatorView);
    // Has to follow the creation of the label and the panel, since it skips whichever of them does
    // not exist yet. It also fills in the last-sync date.
    updateLanguage(*this);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void SyncViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    m_indicatorView->setHidesWhenStopped(false);
    loadByConfig();
    getsyncdate();
    SyncModel::sharedInstance()->setDelegate(std::weak_ptr<SyncModelDelegate>(
        std::static_pointer_cast<SyncViewController>(sharedFromThis())));
}

void SyncViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A download may have started or ended while the tab was out of sight, so the button is set
    // from the engine's state at each appearance.
    if (m_resourceUpdateView)
        m_resourceUpdateView->setBtnSyncEnabled(!SyncModel::sharedInstance()->isDownloading());
}

void SyncViewController::loadByConfig()
{
    if (!m_resourceUpdateView)
        return;
    auto config = ConfigManager::sharedInstance();
    m_resourceUpdateView->setIsCatalogOnshow(config->isOnShow(ConfigManager::Catalogue));
    m_resourceUpdateView->setIsCustomerOnShow(config->isOnShow(ConfigManager::Customers));
    m_resourceUpdateView->setIsSalesLibraryOnShow(config->isOnShow(ConfigManager::SalesLibrary));
}

void SyncViewController::updateLanguage(BaseViewController&)
{
    // The null checks let a language change arrive before the view is loaded; viewDidLoad() calls
    // this again once the views exist.
    if (m_titleLabel)
        m_titleLabel->setText(Language::stringWithName("SYNC_"));
    if (m_resourceUpdateView)
        m_resourceUpdateView->setTitle(Language::stringWithName("DATEUPDATES"));
    getsyncdate();
}

void SyncViewController::getsyncdate()
{
    // The stored text has one fixed layout whatever the display format is, so it is parsed and
    // then written anew. With a display format of "dd/MM/yy", "14:05 03/09/24" is shown as "14:05
    // 09/03/24". A missing, empty or unreadable value leaves the date on the panel as it was.
    auto stored = core::UserDefaults::standard().string(SyncModel::sharedInstance()->clientKey("lastsync"));
    if (!stored || stored->empty() || !m_resourceUpdateView)
        return;
    auto date = core::DateFormatter::parse(*stored, "HH:mm MM/dd/yy");
    if (!date)
        return;
    m_resourceUpdateView->setSyncDate(core::DateFormatter::format(*date, "HH:mm " + PublicFunction::getFormateString()));
}

void SyncViewController::btnSyncClick(ui::Button&)
{
    auto engine = SyncModel::sharedInstance();
    if (engine->isDownloading())
        return;
    // The panel is prepared before the engine starts: if startSync() reported a break at once,
    // stopIndicatorView() would otherwise run first and the button would then stay disabled.
    startIndictorView();
    engine->startSync();
}

void SyncViewController::startIndictorView()
{
    m_resourceUpdateView->setBtnSyncEnabled(false);
    m_resourceUpdateView->resetProgress();
    m_resourceUpdateView->showStartCheck();
    m_indicatorView->startAnimating();
}

void SyncViewController::stopIndicatorView()
{
    auto engine = SyncModel::sharedInstance();
    engine->resetDownloadProgress();
    m_indicatorView->stopAnimating();
    m_resourceUpdateView->setBtnSyncEnabled(true);
    engine->releaseDownloading(SyncModel::Holder::Sync);
}

void SyncViewController::syncData()
{
    auto engine = SyncModel::sharedInstance();
    if (engine->showUpdate())
        m_resourceUpdateView->hiddenIndicator(false);
    if (engine->needUpdate()) {
        // Going through the button's handler applies its check for a running download and its
        // preparation of the panel here too. The flag is cleared afterwards so that one request
        // does not start a run at each later call.
        btnSyncClick(*m_resourceUpdateView->btnsync());
        engine->setNeedUpdate(false);
    }
}

void SyncViewController::startSyncData()
{
    syncData();
}

// Icons and covers share the library row: icons fill the first fifth of the bar, covers the other
// four. Icons at 0.5 show 0.2 * 0.5, so "10%"; covers at 0.5 show 0.2 + 0.8 * 0.5, so "60%". Any
// other file type updates just the remaining time and the counts of missing files.
void SyncViewController::setProgress(double fraction, int fileType, int remainSeconds)
{
    m_resourceUpdateView->setRemainTime(remainSeconds);
    showUnstoredFiles();
    auto& catalogue = *m_resourceUpdateView->syncInfoProduc();
    auto& library = *m_resourceUpdateView->syncInfoIcon();
    if (fileType == SyncModel::ProductImages) {
        if (fraction >= 1) {
            catalogue.setProgress(1);
        } else {
            catalogue.setProgress(fraction);
            catalogue.setLbprogressTxt(percent(fraction, "%.0f %%"));
        }
    } else if (fileType == SyncModel::Icons) {
        // The cap keeps finished icons at exactly 20%, the point where the covers carry on, even
        // if the fraction exceeds 1.
        double shown = fraction >= 1 ? 0.2 : 0.2 * fraction;
        library.setProgress(shown);
        library.setLbprogressTxt(percent(shown, "%.0f%%"));
    } else if (fileType == SyncModel::Covers) {
        if (fraction >= 1) {
            library.setProgress(1);
        } else {
            double shown = 0.2 + 0.8 * fraction;
            library.setProgress(shown);
            library.setLbprogressTxt(percent(shown, "%.0f%%"));
        }
    }
}

void SyncViewController::showUnstoredFiles()
{
    auto engine = SyncModel::sharedInstance();
    // The words of the first type whose files were not stored here say why.
    auto missing = [&](SyncInfoItem& row, std::initializer_list<SyncModel::FileStep> types) {
        int notDownloaded = 0, notStored = 0;
        std::string key = "FILESNOTSTORED";
        for (auto type : types) {
            notDownloaded += engine->undownloadedFileCount(type);
            // The test of notStored must come before the sum below, as zero means that no earlier
            // type had unstored files. With 2 icons and 3 covers not stored, the row counts 5 and
            // takes its words from the icons' outcome.
            if (engine->unstoredFileCount(type) > 0 && notStored == 0)
                key = engine->filesOutcome(type).messageKey();
            notStored += engine->unstoredFileCount(type);
        }
        row.setMissingFiles(notDownloaded, notStored, key);
    };
    missing(*m_resourceUpdateView->syncInfoProduc(), {SyncModel::ProductImages});
    missing(*m_resourceUpdateView->syncInfoIcon(), {SyncModel::Icons, SyncModel::Covers});
}

// Puts the bar at the end of the type's share without relying on a last setProgress() call with a
// fraction of 1. Icons stop at 0.2 because the covers use the rest of the same row.
void SyncViewController::downloadimageFinished(int fileType)
{
    showUnstoredFiles();
    if (fileType == SyncModel::ProductImages) {
        m_resourceUpdateView->syncInfoProduc()->setProgress(1);
    } else if (fileType == SyncModel::Icons) {
        m_resourceUpdateView->syncInfoIcon()->setProgress(0.2);
        m_resourceUpdateView->syncInfoIcon()->setLbprogressTxt("20%");
    } else if (fileType == SyncModel::Covers) {
        m_resourceUpdateView->syncInfoIcon()->setProgress(1);
    }
}

// Customers have no branch in setProgress(), so their row jumps to full in one step.
void SyncViewController::getCustomerFinished()
{
    m_resourceUpdateView->syncInfoCustomer()->setProgress(1);
}

void SyncViewController::finishedSync()
{
    auto engine = SyncModel::sharedInstance();
    engine->setShowUpdate(false);
    // The counts are read before stopIndicatorView() makes the engine reset its download progress.
    showUnstoredFiles();
    m_resourceUpdateView->hiddenIndicator(true);
    getsyncdate();
    // A run that reported no covers would otherwise leave the library bar short of its end.
    m_resourceUpdateView->syncInfoIcon()->setProgress(1);
    stopIndicatorView();
    engine->setIsSyncAllData(false);
}

void SyncViewController::breakSync(const std::string& text)
{
    m_resourceUpdateView->endStartCheck();
    // An empty text: the run ended on a reply whose notice the application has shown.
    if (!text.empty()) {
        // A login type of -1 selects the alert with two buttons, which offers the login page; any
        // other value gets a plain notice with OK. The tag set below is how clickedButtonAtIndex()
        // tells the two apart.
        bool refused = LoginMode::sharedInstance()->loginType() == -1;
        auto alert = refused
            ? std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), text + "\n" + Language::stringWithName("STAYOFFLINEORLOGIN"),
                                              std::static_pointer_cast<SyncViewController>(sharedFromThis()),
                                              Language::stringWithName("CANCEL"), std::vector<std::string>{Language::stringWithName("OK")})
            : std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), text,
                                              std::static_pointer_cast<SyncViewController>(sharedFromThis()),
                                              Language::stringWithName("OK"));
        alert->setTag(refused ? kStayOfflineAlertTag : kBreakAlertTag);
        alert->show();
    }
    // Runs for an empty text as well, so a break without an alert still frees the button and the
    // engine.
    stopIndicatorView();
    SyncModel::sharedInstance()->setIsSyncAllData(false);
}

// The rows keep the figures of the broken run until the plain notice is answered, and are reset
// then. In the offline alert, index 1 is the OK that follows CANCEL; cancelling changes nothing
// here.
void SyncViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    if (alert.tag() == kBreakAlertTag) {
        m_resourceUpdateView->resetProgress();
    } else if (alert.tag() == kStayOfflineAlertTag && buttonIndex == 1) {
        if (auto application = KalvoriaApplication::shared())
            application->showLoginPage();
    }
}
