/*
 * Runs the library tab. The top bar, with panel toggle, search field, mode button and edit button,
 * sits in the tab's own view, while the folder panel and the document grid belong to two
 * navigation controllers whose views are laid straight into the shell's view.
 * viewAfterFirstDidLoad has to create those two before addLibraryView can mount them. The buttons
 * change the mode (m_showStatus), the edit state (the edit button's tag) or the panel's place, and
 * then post notifications that carry the change on. Searching reads the store on a worker and
 * comes back to this object to show a popover.
 */
#include "Classes/Library/SaleslibraryController.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/librarySearchViewcontroller.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/StoreReader.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"

namespace {

// The frames come in pairs for the panel shown and hidden. The x of kToggleHidden is also what
// isMasterViewHiddened compares with, so the two toggle frames must keep different x values.
constexpr gfx::Rect kToggleShown {260, 5, 34, 34};
constexpr gfx::Rect kToggleHidden {15, 5, 34, 34};
constexpr gfx::Rect kSearchShown {300, 3, 220, 34};
constexpr gfx::Rect kSearchHidden {55, 3, 220, 34};
// The title is centred on the space left free: 484 + 150 = 634 is the middle between the list's
// edge at 244 and 1024, and 362 + 150 = 512 is the middle of the full width. kTitleFirst serves
// the first layout with the panel shown; a later move back uses kTitleShown, two points higher.
constexpr gfx::Rect kTitleFirst {484, 7, 300, 30};
constexpr gfx::Rect kTitleShown {484, 5, 300, 30};
constexpr gfx::Rect kTitleHidden {362, 5, 300, 30};
// Small squares inside the search field's span for the popover's arrow: x 420 lies within 300 to
// 520, and x 185 within 55 to 275.
constexpr gfx::Rect kAnchorShown {420, 25, 10, 10};
constexpr gfx::Rect kAnchorHidden {185, 25, 10, 10};

bool isNormalLayout()
{
    // Comparing against an optional lets an unset panel type count as not normal, with no separate
    // check for a value.
    return ConfigManager::sharedInstance()->leftPanelType() == std::optional<std::string>("normal");
}

// titleKey is a language key, not display text. The title is looked up once here, so
// updateLanguage has to set it again.
std::shared_ptr<ui::Button> styledButton(gfx::Rect frame, const std::string& titleKey)
{
    auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
    PublicFunction::initializeToButtonHeight34(*button);
    button->setTitle(Language::stringWithName(titleKey), ui::StateNormal);
    return button;
}

}

SaleslibraryController::SaleslibraryController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
    // The top bar's, the folders' and the first tiles' images.
    ScreenWarmUp::addImages({"topbar-bg.png", "topnavbar.png", "icon-menu.png", "left-nav.png", "search-input.png", "Button-default_H30.png",
        "Button-default_H34.png", "line-h.png", "navon-bg.png", "icon-arrowrgt.png", "divideline.png", "file-del.png", "default_file.png",
        "default_play.png", "icon_file.png"});
}

SaleslibraryController::~SaleslibraryController()
{
    // The worker gets copies and a weak pointer, so it cannot reach a destroyed tab; cancelling
    // spares it the rest of the filtering.
    cancelSearch();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    m_collectionTimer.cancel();
}

// Needs a shared owner, so it must not be called from the constructor or the destructor. The first
// use is in viewDidLoad.
std::shared_ptr<SaleslibraryController> SaleslibraryController::self()
{
    return std::static_pointer_cast<SaleslibraryController>(sharedFromThis());
}

std::shared_ptr<LibraryCatalogController> SaleslibraryController::catalog() const
{
    // front() is the root of the navigation stack, so the catalogue is found even with other
    // screens pushed over it. The result is null until viewAfterFirstDidLoad has run.
    return m_masterController ? std::dynamic_pointer_cast<LibraryCatalogController>(m_masterController->viewControllers().front()) : nullptr;
}

std::shared_ptr<LibraryDetailController> SaleslibraryController::grid() const
{
    return m_detailController ? std::dynamic_pointer_cast<LibraryDetailController>(m_detailController->viewControllers().front()) : nullptr;
}

// The parent of the panel and the grid. It is null while the tab is in no tab bar controller, and
// callers have to allow for that.
std::shared_ptr<ui::View> SaleslibraryController::shellView() const
{
    auto shell = tabBarController();
    return shell ? shell->view() : nullptr;
}

void SaleslibraryController::itemsMove(bool panelClosed) const
{
    // A shell that does not implement ShellPanelHost is simply skipped.
    if (auto host = std::dynamic_pointer_cast<ShellPanelHost>(tabBarController()))
        host->itemsMove(panelClosed);
}

void SaleslibraryController::setEditStatus(bool editing) const
{
    if (auto application = KalvoriaApplication::shared())
        application->setEditStatus(editing);
}

// May run again after hightVersionViewDidUnload has dropped the view. The bar is then built from
// the remembered panel state, while the two navigation controllers are kept.
void SaleslibraryController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::white());
    bool hidden = m_panelHidden;
    m_ControlMasterBtn = std::make_shared<ui::Button>(hidden ? kToggleHidden : kToggleShown, ui::ButtonType::Custom);
    m_ControlMasterBtn->setBackgroundImage(SkinManager::skinFromImageName(hidden ? "icon-menu-split.png" : "icon-menu.png"), ui::StateNormal);
    m_ControlMasterBtn->setSelected(hidden);
    m_ControlMasterBtn->addTarget(me, &SaleslibraryController::ControlMasterClicked, ui::TouchUpInside);

    m_searchBar = std::make_shared<ui::SearchBar>(hidden ? kSearchHidden : kSearchShown);
    m_searchBar->setTintColor(gfx::Color(0.72, 0, 0, 1));
    m_searchBar->setPlaceholder(Language::stringWithName("LIBRARYSEARCHHOLD"));
    m_searchBar->setBackgroundColor(gfx::Color::clear());
    m_searchBar->setBackgroundImage(BundleImage::named("search-input.png"));
    m_searchBar->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(me));

    m_topBar = std::make_shared<ui::ImageView>(gfx::Rect{-5, 0, 1029, 44});
    m_topBar->setImage(SkinManager::skinFromImageName("topbar-bg.png"));

    m_titleLabel = std::make_shared<ui::Label>(hidden ? kTitleHidden : kTitleFirst);
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setTextColor(gfx::Color::white());
    m_titleLabel->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    // The bar image goes in first so that the title, toggle and search field lie over it.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{m_topBar, m_titleLabel, m_ControlMasterBtn, m_searchBar})
        view()->addSubview(part);

    m_colectionBtn = styledButton({874, 5, 135, 34}, "MYMATERIALS");
    m_colectionBtn->addTarget(me, &SaleslibraryController::btncolectionClicked, ui::TouchUpInside);
    view()->addSubview(m_colectionBtn);
    m_deleteFileBtn = styledButton({725, 5, 135, 34}, "EDIT");
    // The tag holds the edit state: kEditTag when idle, kEditingTag while deleting. Other methods
    // read it instead of a separate flag.
    m_deleteFileBtn->setTag(kEditTag);
    m_deleteFileBtn->addTarget(me, &SaleslibraryController::btnDeleteFile, ui::TouchUpInside);
    m_deleteFileBtn->setHidden(!m_showStatus);
    view()->addSubview(m_deleteFileBtn);
    applyModeTexts();

    // Creates the panel and grid controllers on the first load. It must come before
    // addLibraryView, which returns early without them.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    addLibraryView();
    core::NotificationCenter::defaultCenter().addObserver(me, library::kResignSearchBar, &SaleslibraryController::resignSearchBarFirstResponder);
}

void SaleslibraryController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    // The shell registers the tab as its library delegate when it loads.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The catalogue becomes the stack's root, which is where catalog() looks for it; grid() relies
    // on the same for the detail controller.
    m_masterController = std::make_shared<ui::NavigationController>(std::make_shared<LibraryCatalogController>());
    m_masterController->setNavigationBarHidden(true);
    // Past the list's 244 points the panel is see-through: the toggle beside it stays visible.
    m_masterController->view()->setBackgroundColor(gfx::Color::clear());
    m_detailController = std::make_shared<ui::NavigationController>(std::make_shared<LibraryDetailController>());
    m_detailController->setNavigationBarHidden(true);
    m_showStatus = false;
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, library::kShowLibraryMasterView, &SaleslibraryController::ShowMasterView);
    center.addObserver(me, library::kHideLibraryMasterView, &SaleslibraryController::HideMasterView);
    center.addObserver(me, library::kCollectionReloadLayout, &SaleslibraryController::collectionreloadLayout);
}

// Can be called repeatedly: it takes down mounted views first, which also cancels a running
// search, and then mounts both again with the panel where the toggle says it is.
void SaleslibraryController::addLibraryView()
{
    auto shell = tabBarController();
    // The views go over the shell's whole view, so they are mounted only while the tab at index 4
    // is selected.
    if (!shell || shell->selectedIndex() != 4 || !m_masterController)
        return;
    removeLibraryView();
    auto root = shell->view();
    auto panel = m_masterController->view();
    auto gridView = m_detailController->view();
    // removeLibraryView finds the mounted views again by these tags.
    panel->setTag(kPanelTag);
    gridView->setTag(kGridTag);
    auto frame = kPanelFrame;
    if (isMasterViewHiddened())
        frame.origin.x = kPanelHiddenX;
    panel->setFrame(frame);
    gridView->setFrame(kGridFrame);
    // The grid's refresh and the panel's reload run when they come on screen.
    for (const auto& navigation : {m_detailController, m_masterController})
        navigation->beginAppearanceTransition(true, false);
    // The grid goes in first, so the panel lies on top where the two overlap.
    root->addSubview(gridView);
    root->addSubview(panel);
    // The views are added by hand, so the appearance calls are made by hand too, and each begin
    // needs its matching end.
    for (const auto& navigation : {m_detailController, m_masterController})
        navigation->endAppearanceTransition();
}

void SaleslibraryController::removeLibraryView()
{
    // Comes before the early return, so a search is stopped even when there is no shell to clean
    // up.
    cancelSearch();
    auto root = shellView();
    if (!root || !m_masterController)
        return;
    for (const auto& [tag, navigation] : {std::pair{kPanelTag, m_masterController}, std::pair{kGridTag, m_detailController}}) {
        auto panel = root->viewWithTag(tag);
        // Skips a view that is not mounted, which also avoids a disappearance call without an
        // earlier appearance. The parent test rejects a view deeper in the tree that happens to
        // carry the same tag.
        if (!panel || panel->superview() != root)
            continue;
        navigation->beginAppearanceTransition(false, false);
        panel->removeFromSuperview();
        navigation->endAppearanceTransition();
    }
}

// The toggle's position is the state: x 15 means hidden, x 260 shown. Exact comparison works
// because the frame is set from these same constants. With no view loaded, m_panelHidden answers
// instead.
bool SaleslibraryController::isMasterViewHiddened() const
{
    return m_ControlMasterBtn ? m_ControlMasterBtn->frame().origin.x == kToggleHidden.origin.x : m_panelHidden;
}

// Runs after the toggle has its new frame, so a listener that leads back to isMasterViewHiddened
// already gets the new state.
void SaleslibraryController::panelChanged(bool shown)
{
    core::NotificationCenter::defaultCenter().post(library::kSwitchProductStyle);
    // The tag alone is not enough: setShowStatus(false) hides the button but leaves its tag, so
    // the mode is tested as well. The delete buttons are asked for after the style switch, so that
    // they apply to the new layout.
    if (m_deleteFileBtn && m_deleteFileBtn->tag() == kEditingTag && m_showStatus) {
        core::NotificationCenter::defaultCenter().post(library::kAddDeleteFileBtn);
        setEditStatus(true);
    }
    m_panelHidden = !shown;
}

// Everything between beginAnimations and commitAnimations moves as one. The view must be loaded,
// since the bar's parts are used without a check.
void SaleslibraryController::showMasterViewWithDetailViewChanging()
{
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(kMoveDuration);
    m_ControlMasterBtn->setSelected(false);
    if (m_masterController) {
        auto panel = m_masterController->view();
        auto size = panel->bounds().size;
        // Half the size as centre puts the panel's left edge at 0.
        panel->setCenter({size.width / 2, size.height / 2});
    }
    m_searchBar->setFrame(kSearchShown);
    m_ControlMasterBtn->setFrame(kToggleShown);
    m_ControlMasterBtn->setBackgroundImage(SkinManager::skinFromImageName("icon-menu.png"), ui::StateNormal);
    m_titleLabel->setFrame(kTitleShown);
    // Outside the normal layout the grid narrows to fit beside the panel: 270 + 754 = 1024. In the
    // normal layout it keeps its full width of 1024 and is only shifted right.
    if (auto detail = grid(); detail && detail->productShowView())
        detail->productShowView()->setFrame({270, 0, isNormalLayout() ? 1024.0 : 754.0, LibraryDetailController::kGridHeight});
    // Set before panelChanged posts the style switch, so the application already holds the new
    // column setting by then.
    if (auto application = KalvoriaApplication::shared())
        application->setIsFileDisPlayTwoColumn(true);
    itemsMove(false);
    ui::Animation::commitAnimations();
    panelChanged(true);
}

void SaleslibraryController::hiddenMasterViewWithDetailViewChanging()
{
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(kMoveDuration);
    m_ControlMasterBtn->setSelected(true);
    if (m_masterController) {
        auto panel = m_masterController->view();
        auto size = panel->bounds().size;
        // Leaves the panel's right edge at x 20. With a width of 300 the centre is 20 - 150 =
        // -130, so the panel spans -280 to 20.
        panel->setCenter({20 - size.width / 2, size.height / 2});
    }
    m_searchBar->setFrame(kSearchHidden);
    m_ControlMasterBtn->setFrame(kToggleHidden);
    m_ControlMasterBtn->setBackgroundImage(SkinManager::skinFromImageName("icon-menu-split.png"), ui::StateNormal);
    m_titleLabel->setFrame(kTitleHidden);
    if (auto detail = grid(); detail && detail->productShowView())
        detail->productShowView()->setFrame({0, 0, 1024, LibraryDetailController::kGridHeight});
    if (auto application = KalvoriaApplication::shared())
        application->setIsFileDisPlayTwoColumn(false);
    // Called inside the animation block so that frames the shell changes move together with the
    // panel.
    itemsMove(true);
    ui::Animation::commitAnimations();
    panelChanged(false);
}

void SaleslibraryController::ControlMasterClicked()
{
    if (isMasterViewHiddened())
        showMasterViewWithDetailViewChanging();
    else
        hiddenMasterViewWithDetailViewChanging();
}

void SaleslibraryController::ShowMasterView(const core::Notification&)
{
    // Asking for a state that already holds does nothing, which avoids a second animation and
    // another style switch notification.
    if (isMasterViewHiddened())
        showMasterViewWithDetailViewChanging();
}

void SaleslibraryController::HideMasterView(const core::Notification&)
{
    if (!isMasterViewHiddened())
        hiddenMasterViewWithDetailViewChanging();
}

void SaleslibraryController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The shell and the application keep their own copies of the panel and edit state, so both are
    // brought back in line when the tab appears.
    itemsMove(isMasterViewHiddened());
    setEditStatus(m_deleteFileBtn && m_deleteFileBtn->tag() == kEditingTag && m_showStatus);
}

// Reloads the catalogue and then the collection for the given mode.
void SaleslibraryController::postReload(bool myMaterials)
{
    // The normal layout reports 0 whatever the panel does; otherwise 1 stands for a hidden panel.
    int ishide = isNormalLayout() ? 0 : (isMasterViewHiddened() ? 1 : 0);
    auto panel = catalog();
    // The selected folder is read before the catalogue is told to reload, so the collection gets
    // the selection from before it. Without a catalogue the tag is -1.
    library::Collection collection {{"ishide", ishide}, {"showStatus", myMaterials ? 1 : 0}, {"tag", panel ? panel->clickIndex() : -1}};
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(library::kReloadLibraryCatalog, myMaterials);
    center.post(library::kShowMyCollection, collection);
}

// Switches between the full library and My Materials. The button stays disabled and shows the
// loading text until handleTimer fires after kCollectionLock, which keeps quick taps from stacking
// reloads. The titles for the new mode are set then, not at the tap.
void SaleslibraryController::btncolectionClicked()
{
    setShowStatus(!m_showStatus);
    if (!m_showStatus)
        setEditStatus(false);
    postReload(m_showStatus);
    m_colectionBtn->setEnabled(false);
    m_colectionBtn->setTitle(Language::stringWithName("LOADING"), ui::StateNormal);
    m_collectionTimer.cancel();
    // The timer gets a weak pointer, so a pending lock does not keep the tab alive.
    m_collectionTimer = core::RunLoop::main().after(kCollectionLock, std::weak_ptr<SaleslibraryController>(self()), &SaleslibraryController::handleTimer);
}

// The button names the mode a tap leads to, the title the mode in view. With m_showStatus true the
// button reads SALES_LIBRARY and the title MYMATERIALS.
void SaleslibraryController::applyModeTexts()
{
    if (m_colectionBtn)
        m_colectionBtn->setTitle(Language::stringWithName(m_showStatus ? "SALES_LIBRARY" : "MYMATERIALS"), ui::StateNormal);
    if (m_titleLabel)
        m_titleLabel->setText(Language::stringWithName(m_showStatus ? "MYMATERIALS" : "SALES_LIBRARY"));
}

void SaleslibraryController::handleTimer()
{
    applyModeTexts();
    // The view may have been dropped while the timer ran, so the button can be null.
    if (m_colectionBtn)
        m_colectionBtn->setEnabled(true);
}

void SaleslibraryController::setShowStatus(bool showStatus)
{
    // Returning on an unchanged mode keeps an edit in progress from being reset to EDIT.
    if (showStatus == m_showStatus)
        return;
    if (m_deleteFileBtn) {
        m_deleteFileBtn->setHidden(!showStatus);
        m_deleteFileBtn->setEnabled(showStatus);
        // Entering My Materials starts out of edit mode, whatever tag was left from the last
        // visit.
        if (showStatus) {
            m_deleteFileBtn->setTag(kEditTag);
            m_deleteFileBtn->setTitle(Language::stringWithName("EDIT"), ui::StateNormal);
        }
    }
    m_showStatus = showStatus;
}

// Toggles deleting. The first tap marks the button as editing and asks for the delete buttons; the
// second undoes both and reloads the collection.
void SaleslibraryController::btnDeleteFile()
{
    auto& center = core::NotificationCenter::defaultCenter();
    if (m_deleteFileBtn->tag() == kEditTag) {
        m_deleteFileBtn->setTag(kEditingTag);
        m_deleteFileBtn->setTitle(Language::stringWithName("DONE"), ui::StateNormal);
        center.post(library::kAddDeleteFileBtn);
        setEditStatus(true);
        return;
    }
    m_deleteFileBtn->setTag(kEditTag);
    m_deleteFileBtn->setTitle(Language::stringWithName("EDIT"), ui::StateNormal);
    center.post(library::kRemoveAllDeleteFileBtn);
    setEditStatus(false);
    // This object observes the notification too, so finishing an edit leads through
    // collectionreloadLayout to postReload(true). It is posted last, when the delete buttons have
    // been told to go and the edit status is cleared.
    center.post(library::kCollectionReloadLayout);
}

void SaleslibraryController::collectionreloadLayout(const core::Notification&)
{
    // The mode is set first because the reload that follows is for My Materials.
    m_showStatus = true;
    postReload(true);
}

void SaleslibraryController::updateLanguage(BaseViewController&)
{
    if (m_searchBar)
        m_searchBar->setPlaceholder(Language::stringWithName("LIBRARYSEARCHHOLD"));
    applyModeTexts();
    // The text follows the tag, so a language change in the middle of an edit keeps DONE.
    if (m_deleteFileBtn)
        m_deleteFileBtn->setTitle(Language::stringWithName(m_deleteFileBtn->tag() == kEditTag ? "EDIT" : "DONE"), ui::StateNormal);
}

// Releases the view while it is off screen. The navigation controllers stay, and viewDidLoad
// builds the bar again.
void SaleslibraryController::hightVersionViewDidUnload()
{
    if (!isViewLoaded() || view()->window())
        return;
    // Must come before the toggle is released, because the answer is read from its frame.
    m_panelHidden = isMasterViewHiddened();
    m_ControlMasterBtn.reset();
    m_searchBar.reset();
    m_titleLabel.reset();
    m_colectionBtn.reset();
    m_deleteFileBtn.reset();
    m_topBar.reset();
    setView(nullptr);
}

// Uses no member, so it can run on the worker. An empty optional means cancelled, while an empty
// list means that nothing matched. Empty text returns the whole list before either filter.
std::optional<library::FileList> SaleslibraryController::searchFiles(const library::FileList& published, const std::string& text, bool myMaterials,
                                                                   const core::CancelToken& token)
{
    if (text.empty())
        return published;
    // Both sides are lower-cased, so "Price" finds "Autumn PRICES" anywhere in the title. A
    // document without a title cannot match.
    std::string needle = core::lowerCased(text);
    LibraryDocuments::CopyCheck copies;
    library::FileList result;
    for (const auto& file : published) {
        if (token.isCancelled())
            return std::nullopt;
        if (!file->title || core::lowerCased(*file->title).find(needle) == std::string::npos)
            continue;
        // My Materials also wants a copy of the document. This runs after the title test, so
        // copies are looked up for matching titles only.
        if (myMaterials && !copies.has(file->file_name.value_or(""), LibraryDocuments::typeOf(file->type)))
            continue;
        result.push_back(file);
    }
    return result;
}

// The same filter run directly on the caller's thread, for a result that is needed at once.
library::FileList SaleslibraryController::searchResult(const std::string& text)
{
    return searchFiles(DataAccessManager::sharedDataModel()->getAllLibFiles(), text, m_showStatus).value_or(library::FileList {});
}

gfx::Rect SaleslibraryController::searchAnchor() const
{
    return isMasterViewHiddened() ? kAnchorHidden : kAnchorShown;
}

void SaleslibraryController::textDidChange(ui::SearchBar&, const std::string& text)
{
    // Every document is read and filtered on a worker; the popover is replaced when that lands.
    cancelSearch();
    std::weak_ptr<SaleslibraryController> weak = self();
    // The path, text and mode are copied into the job, so the worker does not touch the tab while
    // the user goes on typing.
    m_searchRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), text, mine = m_showStatus](const core::CancelToken& token) -> std::optional<library::FileList> {
            library::FileList published;
            // A failed read gives no value, and the completion then leaves the popover now on
            // screen as it is.
            if (!StoreReader::read(path, [&] { published = LibraryFilesModel().getAllLibFiles(); }))
                return std::nullopt;
            return searchFiles(published, text, mine, token);
        },
        [weak](std::optional<library::FileList> files) {
            auto tab = weak.lock();
            if (!tab)
                return;
            // The finished job is let go first, so a later cancelSearch does not act on it.
            tab->m_searchRead.reset();
            if (files)
                tab->showSearchResult(std::move(*files));
        });
}

void SaleslibraryController::cancelSearch()
{
    // Cancelling is a request: searchFiles notices it at the next document and returns no list.
    // Calling this without a search is harmless.
    if (m_searchRead)
        m_searchRead->cancel();
    m_searchRead.reset();
}

void SaleslibraryController::showSearchResult(library::FileList files)
{
    // The previous results go without animation, so two popovers are not on screen together.
    if (m_popresult)
        m_popresult->dismissPopoverAnimated(false);
    auto anchor = searchAnchor();
    auto list = std::make_shared<librarySearchViewcontroller>("UISearchController");
    list->setDelegate(std::static_pointer_cast<LibrarySearchDelegate>(self()));
    auto popover = std::make_shared<ui::PopoverController>(list);
    popover->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(self()));
    popover->setPopoverContentSize(kSearchSize);
    // Held as a member so that the next search or a chosen result can dismiss it.
    m_popresult = popover;
    // The rows must be in place before the table reloads. An empty result is shown as well, as an
    // empty list.
    list->setSearchFilestArray(std::move(files));
    list->tableView()->reloadData();
    popover->presentPopoverFromRect(anchor, view(), ui::PopoverArrowAny, true);
}

// Runs the search again for unchanged text, which brings back results the user has closed.
void SaleslibraryController::searchButtonClicked(ui::SearchBar& bar)
{
    textDidChange(bar, bar.text());
}

void SaleslibraryController::popoverControllerDidDismissPopover(ui::PopoverController&)
{
    // A search still under way would bring the results back that the user has just closed.
    cancelSearch();
    if (m_searchBar)
        (void)m_searchBar->resignFirstResponder();
}

void SaleslibraryController::didselectSearchResult(const std::shared_ptr<kalvoria_library_files_Entity>& file)
{
    if (!file)
        return;
    // A copy, so that changes made to the posted document do not reach the entry in the result
    // list.
    library::FileList one {std::make_shared<kalvoria_library_files_Entity>(*file)};
    auto& center = core::NotificationCenter::defaultCenter();
    // The panel's state picks the notification. kSwitchProductStyle carries a one-document list
    // here, while panelChanged posts it without one, so its observers have to handle both forms.
    center.post(isMasterViewHiddened() ? library::kSwitchProductStyle : library::kDisplayTwoColumn, one);
    if (m_searchBar)
        (void)m_searchBar->resignFirstResponder();
    if (m_popresult)
        m_popresult->dismissPopoverAnimated(false);
    // Comes last: the chosen document replaces the folder's content, so the catalogue's selection
    // is dropped.
    center.post(library::kDeselectLibraryCatalog);
}

void SaleslibraryController::resignSearchBarFirstResponder(const core::Notification&)
{
    // The notification can arrive while the view is released, when there is no search field.
    if (m_searchBar)
        (void)m_searchBar->resignFirstResponder();
}
