/*
 * Builds the catalogue's top bar and its two stacks, then moves them between layouts as the user
 * browses, searches, opens products and goes back. viewDidLoad must make the bar first, because
 * viewAfterFirstDidLoad hands its views to the grid and the pane; addCatologView then lays both
 * stacks on the shell. Sliding the pane goes through applyLayout, which does not write
 * m_isMasterViewHiddened: that flag is what going back or tapping a tag reads to choose the layout
 * to restore. A search keeps its ids in m_search and its records, read late, in
 * m_searchProductArray.
 */
#include "Classes/Catalogue/CatalogViewController.h"

#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/DropdownView.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/ProductCompareController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ProductFavoriteController.h"
#include "Classes/Catalogue/ReturnBackBtn.h"
#include "Classes/Catalogue/UISearchController.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Config/ConfigManager.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>

namespace {

constexpr double kPaneWidth = 260;
constexpr double kPaneHeight = 768;
// The hidden pane is not wholly off screen: from -245 its 260 points reach to x 15, so a strip 15
// wide stays in view.
constexpr double kPaneHiddenX = -245;

// Gives the same two places as the frames in addCatologView, as centres. Shown is x 130, a left
// edge of 0; hidden is 15 - 130 = -115, a left edge of -245. The y is 384 + 20 = 404, a top of 20.
// Change the one and the other must follow, or the pane jumps at the next slide.
gfx::Point paneCenter(bool shown)
{
    return {shown ? kPaneWidth / 2 : 15 - kPaneWidth / 2, kPaneHeight / 2 + 20};
}

// The pane and grid stacks keep their views through memory warnings, as the screens in them do:
// the top bar they were handed must stay the one on screen.
class KeptNavigationController : public ui::NavigationController {
public:
    using ui::NavigationController::NavigationController;
    void didReceiveMemoryWarning() override { }
};

std::shared_ptr<ui::Button> skinnedButton(gfx::Rect frame, const char* image)
{
    auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
    button->setBackgroundImage(SkinManager::skinFromImageName(image), ui::StateNormal);
    return button;
}

}

CatalogViewController::CatalogViewController(std::string nibName)
    : BaseViewController(std::move(nibName))
{
    // The top bar's, the pane's and the first tiles' images.
    ScreenWarmUp::addImages({"topbar-bg.png", "btn-compare.png", "btn-fav.png", "icon-menu.png", "search-input.png", "Button-backward_H34.png",
        "Button-default_H34.png", "dropdownviewbg.png", "leftarrow-r.png", "topnavbar.png", "btn-all.png", "left-nav.png", "catalogswitch_left.png",
        "catalogswitch_left_on.png", "catalogswitch_right.png", "catalogswitch_right_on.png", "line-h.png", "icon-arrowrgt.png", "navon-bg.png",
        "btn-cart.png", "divideline.png", "fileDefault.png", "rightline.png"});
}

// The drop-down lies on the shell's view, not on this controller's own, so it would stay on screen
// after the catalogue is gone unless it is taken off here.
CatalogViewController::~CatalogViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_dropDownView)
        m_dropDownView->removeFromSuperview();
}

// Needs a shared owner, so it cannot be used in the constructor. That is why targets, delegates
// and observers are set from viewDidLoad onwards.
std::shared_ptr<CatalogViewController> CatalogViewController::self()
{
    return std::static_pointer_cast<CatalogViewController>(sharedFromThis());
}

std::shared_ptr<ui::View> CatalogViewController::shellView() const
{
    auto shell = tabBarController();
    return shell ? shell->view() : nullptr;
}

// Passes the pane's state to the shell, true meaning the pane is away. A shell that is not a
// ShellPanelHost, or no shell at all, is passed over silently.
void CatalogViewController::itemsMove(bool panelClosed) const
{
    if (auto host = std::dynamic_pointer_cast<ShellPanelHost>(tabBarController()))
        host->itemsMove(panelClosed);
}

void CatalogViewController::setFiveColumns(bool five) const
{
    if (auto application = KalvoriaApplication::shared())
        application->setIsDisplayFiveColum(five);
}

// True while no product screen lies above the grid, and also before the stacks exist, so that
// early callers treat the catalogue as showing its grid.
bool CatalogViewController::gridAtRoot() const
{
    return !m_detailController || m_detailController->viewControllers().size() <= 1;
}

void CatalogViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::white());

    auto background = std::make_shared<ui::ImageView>(gfx::Rect{-5, 0, 1029, 44});
    background->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    view()->addSubview(background);

    m_lblTitle = std::make_shared<ui::Label>(gfx::Rect{524, 7, 220, 30});
    m_lblTitle->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_lblTitle->setTextAlignment(ui::TextAlignment::Center);
    m_lblTitle->setAdjustsFontSizeToFitWidth(true);
    m_lblTitle->setMinimumFontSize(15);
    m_lblTitle->setBackgroundColor(gfx::Color::clear());
    m_lblTitle->setTextColor(gfx::Color::white());
    m_lblTitle->setText(Language::stringWithName("CATALOG_"));
    view()->addSubview(m_lblTitle);

    m_btnCompare = skinnedButton({931, 5, 34, 34}, "btn-compare.png");
    m_btnCompare->addTarget(me, &CatalogViewController::btnCompareClicked, ui::TouchUpInside);
    view()->addSubview(m_btnCompare);
    m_btnFavorites = skinnedButton({975, 5, 34, 34}, "btn-fav.png");
    m_btnFavorites->addTarget(me, &CatalogViewController::btnFavoritesClicked, ui::TouchUpInside);
    view()->addSubview(m_btnFavorites);

    m_btnMenu = std::make_shared<ReturnBackBtn>(gfx::Rect{260, 5, 34, 34});
    m_btnMenu->setBackgroundImage(SkinManager::skinFromImageName("icon-menu.png"), ui::StateNormal);
    m_btnMenu->addTarget(me, &CatalogViewController::ControlMasterClicked, ui::TouchUpInside);
    view()->addSubview(m_btnMenu);

    m_btnBack = std::make_shared<ui::Button>(gfx::Rect{15, 5, 70, 34}, ui::ButtonType::Custom);
    m_btnBack->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
    PublicFunction::initializeToBackButtonHeight34(*m_btnBack);
    m_btnBack->setHidden(true);
    m_btnBack->addTarget(me, &CatalogViewController::backButtonClicked, ui::TouchUpInside);
    view()->addSubview(m_btnBack);

    m_searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{300, 3, 220, 34});
    m_searchBar->setTintColor(gfx::Color(0.72, 0, 0, 1));
    m_searchBar->setPlaceholder(Language::stringWithName("CATALOGSEARCHHOLD"));
    m_searchBar->setBackgroundColor(gfx::Color::clear());
    m_searchBar->setBackgroundImage(BundleImage::named("search-input.png"));
    m_searchBar->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(me));
    view()->addSubview(m_searchBar);

    // Placed in the shell's coordinates, since it is added to the shell's view below. If there is
    // no shell yet it stays without a parent, and addCatologView adds it later.
    m_dropDownView = std::make_shared<DropdownView>(gfx::Rect{816, 25, 105, 34});
    m_dropDownView->lbbuttontext()->setText(Language::stringWithName("BYNAME"));
    // The order of these names is a contract: the chosen row is posted as the sort, 0 for name, 1
    // for SKU and 2 for price, and updateLanguage uses the grid's sort type as an index into the
    // same list.
    m_dropDownView->tableArray() = {Language::stringWithName("BYNAME"), Language::stringWithName("BYSKU"),
                                    Language::stringWithName("BYPRICE")};
    m_dropDownView->setDelegate(std::static_pointer_cast<DropdownViewDelegate>(me));
    if (auto shell = shellView())
        shell->addSubview(m_dropDownView);

    // The stacks and observers are made once. Running this again would build a second grid and
    // pane and register the notifications twice. It has to come after the bar's views above, which
    // it hands on, and before addCatologView, which returns early without the stacks.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    addCatologView();
}

void CatalogViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    m_isMasterViewHiddened = false;
    m_search.reset();
    m_searchProductArray.reset();
    m_grid = std::make_shared<DetailViewController>();
    m_pane = std::make_shared<MasterViewController>("MasterViewController");
    m_grid->setDetailViewDelegate(std::static_pointer_cast<DetailViewDelegate>(me));
    m_grid->setBtnBack(m_btnBack);
    m_grid->setLblTitle(m_lblTitle);
    m_grid->setSearchBar(m_searchBar);
    m_pane->setLblTitle(m_lblTitle);
    m_masterController = std::make_shared<KeptNavigationController>(m_pane);
    m_masterController->setNavigationBarHidden(true);
    m_detailController = std::make_shared<KeptNavigationController>(m_grid);
    m_detailController->setNavigationBarHidden(true);
    // Their views lie on the shell's view, so the container passes its appearance on to them.
    addChildViewController(m_masterController);
    addChildViewController(m_detailController);
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, "setCatalogLayOut", &CatalogViewController::setCatalogLayOut);
    // These two notifications lead to methods without a parameter, so they go through lambdas. The
    // lambdas hold the controller weakly, so the notification centre does not keep it alive.
    center.addObserver(std::weak_ptr<const void>(me), "AppearOrHiddenMasterView", [weak = std::weak_ptr(me)](const core::Notification&) {
        if (auto catalog = weak.lock())
            catalog->ControlMasterClicked();
    });
    center.addObserver(std::weak_ptr<const void>(me), "btnBackClick", [weak = std::weak_ptr(me)](const core::Notification&) {
        if (auto catalog = weak.lock())
            catalog->backButtonClicked();
    });
    center.addObserver(me, "detailOnClickTagListener", &CatalogViewController::detailOnClickTagListener);
}

// Lays the two stacks on the shell, but only while the catalogue is the selected tab (index 1) and
// the stacks exist; otherwise it changes nothing. It can be called repeatedly, because it first
// takes off what an earlier call put there.
void CatalogViewController::addCatologView()
{
    auto shell = tabBarController();
    if (!shell || shell->selectedIndex() != 1 || !m_masterController)
        return;
    auto shellRoot = shell->view();
    // This also hides the drop-down, which is why it is shown again further down when the grid is
    // at the root.
    removeCalogView();
    auto paneView = m_masterController->view();
    auto gridView = m_detailController->view();
    paneView->setTag(kPaneTag);
    gridView->setTag(kGridTag);
    // An open product keeps the pane away even if the user's choice is to show it. With the flag
    // false and a product on the stack, the pane still goes to x -245.
    bool hidden = m_isMasterViewHiddened || !gridAtRoot();
    paneView->setFrame({hidden ? kPaneHiddenX : 0, 20, kPaneWidth, kPaneHeight});
    gridView->setFrame(kGridFrame);
    // The order of adding is the order of depth: the grid lowest, the pane over it so that it can
    // slide across, and the drop-down in front of both.
    shellRoot->addSubview(gridView);
    shellRoot->addSubview(paneView);
    if (m_dropDownView->superview() != shellRoot)
        shellRoot->addSubview(m_dropDownView);
    if (gridAtRoot())
        m_dropDownView->setHidden(false);
    shellRoot->bringSubviewToFront(m_dropDownView);
}

void CatalogViewController::removeCalogView()
{
    if (auto shell = shellView()) {
        for (int tag : {kPaneTag, kGridTag}) {
            // Only a direct child of the shell is removed. A view deeper down that happens to
            // carry the same tag is left in its place.
            if (auto panel = shell->viewWithTag(tag); panel && panel->superview() == shell)
                panel->removeFromSuperview();
        }
    }
    if (m_dropDownView)
        m_dropDownView->setHidden(true);
}

void CatalogViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // With a product open the pane is away whatever the flag says, and the drop-down must stay
    // hidden, so both are left alone then.
    if (gridAtRoot()) {
        itemsMove(m_isMasterViewHiddened);
        m_dropDownView->setHidden(false);
    }
    // The search's texts are read on a worker while the user looks at the grid, so that the
    // first keystroke finds them.
    DataAccessManager::sharedDataModel()->prepareProductSearch();
}

void CatalogViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // The drop-down is on the shell's view and does not go away with this controller's view, so
    // without this it would lie over the next tab.
    if (m_dropDownView)
        m_dropDownView->setHidden(true);
}

// Puts the pane, bar, title and grid into the layout with or without the pane. It animates nothing
// itself: callers that want a slide wrap it in an animation. It leaves the flag alone, so opening
// a product can use it without losing the user's choice. It also hides the back button and resets
// the title's frame, so callers that want either otherwise must set them afterwards.
void CatalogViewController::applyLayout(bool withPane)
{
    m_masterController->view()->setCenter(paneCenter(withPane));
    m_btnMenu->setFrame(withPane ? gfx::Rect{260, 5, 34, 34} : gfx::Rect{15, 5, 34, 34});
    m_btnMenu->setBackgroundImage(SkinManager::skinFromImageName(withPane ? "icon-menu.png" : "icon-menu-split.png"), ui::StateNormal);
    m_btnBack->setHidden(true);
    m_searchBar->setFrame(withPane ? gfx::Rect{300, 3, 220, 34} : gfx::Rect{55, 3, 220, 34});
    m_lblTitle->setFrame(withPane ? kTitleWithPane : kTitleWithoutPane);
    m_lblTitle->setTextAlignment(ui::TextAlignment::Center);
    // Beside the pane the grid starts at x 250, and 774 wide ends at 250 + 774 = 1024, the right
    // edge. Only the panel type "normal" keeps the full 1024; a type that is not set differs from
    // "normal" and so gets 774.
    double width = withPane && ConfigManager::sharedInstance()->leftPanelType() != std::optional<std::string>("normal") ? 774 : 1024;
    if (auto grid = m_grid->productShowView())
        grid->setFrame(withPane ? gfx::Rect{250, 0, width, 638} : gfx::Rect{0, 0, 1024, 638});
    setFiveColumns(!withPane);
    itemsMove(!withPane);
    // Comes after the grid has its new frame. The column count follows the pane, 4 beside it and 5
    // without, and matches the flag given to setFiveColumns.
    m_grid->switchLayoutWithColumnNum(withPane ? 4 : 5);
}

void CatalogViewController::showMasterViewWithDetailViewChanging()
{
    applyLayout(true);
}

void CatalogViewController::hiddenMasterViewWithDetailViewChanging()
{
    applyLayout(false);
}

// Measures the title as the label now has it, in its current font, for a box 30 high. Callers use
// it to work out where centred text begins, so the text must be set before.
double CatalogViewController::titleTextWidth(double boxWidth) const
{
    return ui::measureText(m_lblTitle->text(), ui::TextStyle{m_lblTitle->font()}, boxWidth, 30).width;
}

// Changes the user's choice and slides to it. The title is set to left alignment at the x where
// its centred text starts, moved to the x where it will start in the new layout, and centred again
// at the end. For a text 100 wide, hiding goes from (774 - 100) / 2 + 250 = 587 to (1024 - 100) /
// 2 = 462.
void CatalogViewController::setMasterViewHidded(bool hidden)
{
    if (hidden == m_isMasterViewHiddened)
        return;
    // The title's text stays where it is while the label changes width.
    auto frame = m_lblTitle->frame();
    double before = titleTextWidth(hidden ? 220 : 460);
    frame.origin.x = hidden ? (774 - before) / 2 + 250 : (1024 - before) / 2;
    m_lblTitle->setFrame(frame);
    m_lblTitle->setTextAlignment(ui::TextAlignment::Left);
    // Both widths are measured before the animation, since the text may be cut or wrapped
    // differently in a box of 460 than in one of 220.
    double wide = titleTextWidth(460);
    double narrow = titleTextWidth(220);
    std::weak_ptr<CatalogViewController> weak = self();
    ui::Animation::animate(kMoveDuration, 0, ui::AnimationCurve::EaseInOut,
        [this, hidden, wide, narrow] {
            applyLayout(!hidden);
            // applyLayout has just centred the title and given it the layout's frame, so the
            // moving frame and the left alignment must be set again after it.
            auto title = m_lblTitle->frame();
            title.origin.x = hidden ? (1024 - wide) / 2 : (774 - narrow) / 2 + 250;
            title.size.width = hidden ? 460 : 220;
            m_lblTitle->setFrame(title);
            m_lblTitle->setTextAlignment(ui::TextAlignment::Left);
        },
        [weak, hidden](bool) {
            auto catalog = weak.lock();
            if (!catalog)
                return;
            catalog->m_lblTitle->setFrame(hidden ? kTitleWithoutPane : kTitleAfterShowing);
            catalog->m_lblTitle->setTextAlignment(ui::TextAlignment::Center);
        });
    core::NotificationCenter::defaultCenter().post("switchProductStyle");
    // Set last, so code that reads the flag during the calls above still sees the old choice.
    m_isMasterViewHiddened = hidden;
}

void CatalogViewController::ControlMasterClicked()
{
    setMasterViewHidded(!m_isMasterViewHiddened);
}

// Brings the bar into the product layout. The slide runs only if the pane is showing, and the flag
// stays as it was so that going back can restore the pane. The lines after the slide must follow
// it, because applyLayout hides the back button and sets another title frame.
void CatalogViewController::productCellClicked()
{
    if (!m_isMasterViewHiddened) {
        ui::Animation::beginAnimations("move");
        ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
        ui::Animation::setAnimationDuration(kMoveDuration);
        hiddenMasterViewWithDetailViewChanging();
        ui::Animation::commitAnimations();
    }
    m_lblTitle->setFrame(kTitleOfProduct);
    m_btnMenu->setHidden(true);
    m_dropDownView->setHidden(true);
    m_searchBar->setHidden(true);
    m_btnBack->setHidden(false);
}

void CatalogViewController::openProduct(const std::shared_ptr<ProductDetailController>& detail)
{
    m_detailController->pushViewController(detail, true);
}

void CatalogViewController::setCatalogLayOut(const core::Notification& notification)
{
    // Without a record at the index there is nothing to open.
    const auto* request = std::any_cast<catalog::LayOutRequest>(&notification.object);
    if (!request || request->index < 0 || size_t(request->index) >= request->products.size())
        return;
    const auto& product = request->products[size_t(request->index)];
    if (!product)
        return;
    // Empty entries are dropped from the browse list and the index is counted anew to match. With
    // A, an empty entry and B, and index 2, the list becomes A, B and the index 1, the size of the
    // new list when B is reached.
    RecordList<kalvoria_product_Entity> products;
    int index = 0;
    for (const auto& entry : request->products) {
        if (entry == product)
            index = int(products.size());
        if (entry)
            products.push_back(entry);
    }
    productCellClicked();
    auto detail = std::make_shared<ProductDetailController>();
    // If the pane was already away, productCellClicked left the layout as it was, so there is no
    // change of style to announce.
    if (!m_isMasterViewHiddened)
        core::NotificationCenter::defaultCenter().post("switchProductStyle");
    m_searchBar->setHidden(true);
    m_lblTitle->setText(product->product_name.value_or(""));
    detail->setProductEntity(product);
    detail->setProductID(product->product_id);
    detail->setProductArray(products);
    detail->setTag(index);
    detail->setProductCount(int(products.size()));
    detail->setLblTitle(m_lblTitle);
    // Pushed last, once the screen has its product, browse list, position and title label.
    openProduct(detail);
}

const std::vector<int>& CatalogViewController::searchProductIDs() const
{
    static const std::vector<int> kNone;
    return m_search ? m_search->productIDs() : kNone;
}

// Reads the records on first use and keeps them until the next search. Reading all ids comes
// first, because the results list may have read only its first part so far. Without a search the
// id list is empty.
const RecordList<kalvoria_product_Entity>& CatalogViewController::searchProductArray()
{
    if (!m_searchProductArray) {
        if (m_search)
            m_search->readAll();
        m_searchProductArray = DataAccessManager::sharedDataModel()->getProductsByProductIds(searchProductIDs());
    }
    return *m_searchProductArray;
}

void CatalogViewController::didselectSearchResult(const std::shared_ptr<kalvoria_product_Entity>& product, int index)
{
    // The range is checked against the ids read so far, before searchProductArray reads the rest,
    // as the tapped row can only come from those.
    if (!product || index < 0 || size_t(index) >= searchProductIDs().size())
        return;
    // A product that can no longer be read drops out of the browse list; the index follows.
    const auto& products = searchProductArray();
    // Found again by id, because the row number counts ids while the browse list holds records. If
    // the record before row 3 could not be read, the product is at 2. A product that is itself
    // missing opens nothing, and the search stays as it was.
    auto found = std::find_if(products.begin(), products.end(), [&](const auto& p) { return p->product_id == product->product_id; });
    if (found == products.end())
        return;
    index = int(found - products.begin());
    m_dropDownView->setHidden(true);
    (void)m_searchBar->resignFirstResponder();
    m_searchBar->setText("");
    if (m_serchController && m_serchController->isPopoverVisible())
        m_serchController->dismissPopoverAnimated(true);
    auto detail = std::make_shared<ProductDetailController>(product->product_id);
    // Not in an animation, unlike productCellClicked. It runs even when the pane is already away,
    // and must precede the lines below, which show the back button again and widen the title.
    hiddenMasterViewWithDetailViewChanging();
    core::NotificationCenter::defaultCenter().post("switchProductStyle");
    m_btnMenu->setHidden(true);
    m_searchBar->setHidden(true);
    m_btnBack->setHidden(false);
    m_lblTitle->setFrame(kTitleOfProduct);
    m_lblTitle->setText(product->product_name.value_or(""));
    detail->setProductCount(int(products.size()));
    detail->setProductEntity(products[size_t(index)]);
    detail->setProductArray(products);
    detail->setTag(index);
    detail->setLblTitle(m_lblTitle);
    // Only in this state of the pane does the product screen also get the product's tags and the
    // tag caption.
    if (MasterViewController::getCurrentState() == 1) {
        detail->set_dataArray(DataAccessManager::sharedDataModel()->getAllTagsByProductID(product->product_id));
        detail->set_currentTag(Language::stringWithName("TAG"));
    }
    openProduct(detail);
}

// Undoes the product layout: the bar's controls come back, the stack returns to the grid, and the
// flag, untouched while the product was open, decides whether the pane slides in again.
void CatalogViewController::backButtonClicked()
{
    m_btnBack->setHidden(true);
    m_btnMenu->setHidden(false);
    m_searchBar->setHidden(false);
    m_dropDownView->setHidden(false);
    m_dropDownView->setAlpha(0);
    // Drawn off screen now: at alpha 0 this frame passes over it, and its first drawing would
    // otherwise lay out its texts in the next frame, beside whatever that frame shows first.
    (void)ui::Renderer::snapshot(*m_dropDownView, SkinManager::getUIScreenScaleFactor());
    // The block holds the drop-down itself and not the controller, so the fade does not depend on
    // the controller living on.
    ui::Animation::animate(kMoveDuration, [dropdown = m_dropDownView] { dropdown->setAlpha(1); });
    m_detailController->popToRootViewController(true);
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(kMoveDuration);
    if (m_isMasterViewHiddened)
        hiddenMasterViewWithDetailViewChanging();
    else
        showMasterViewWithDetailViewChanging();
    ui::Animation::commitAnimations();
    core::NotificationCenter::defaultCenter().post("switchProductStyle");
}

// A tag tapped on a product screen leads back to the grid, titled with the tag. A payload that is
// not a text counts as an empty name, for the title as well as for the notification passed on at
// the end.
void CatalogViewController::detailOnClickTagListener(const core::Notification& notification)
{
    const auto* name = std::any_cast<std::string>(&notification.object);
    m_btnBack->setHidden(true);
    m_btnMenu->setHidden(false);
    m_searchBar->setHidden(false);
    m_detailController->popToRootViewController(true);
    m_lblTitle->setText(name ? *name : "");
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseOut);
    ui::Animation::setAnimationDuration(kMoveDuration);
    if (!m_isMasterViewHiddened)
        showMasterViewWithDetailViewChanging();
    else
        hiddenMasterViewWithDetailViewChanging();
    m_dropDownView->setHidden(false);
    ui::Animation::commitAnimations();
    // Sent after the stack is back at the grid and the layout is restored, so receivers find the
    // catalogue in its browsing state.
    core::NotificationCenter::defaultCenter().post("didSelectToFromNotification", name ? *name : std::string());
}

void CatalogViewController::textDidChange(ui::SearchBar&, const std::string& text)
{
    search(text);
}

void CatalogViewController::searchButtonClicked(ui::SearchBar& bar)
{
    search(bar.text());
}

// Each change of text starts a new search in a new pop-over. The old one closes without animation,
// so that two do not overlap while the user types.
void CatalogViewController::search(const std::string& text)
{
    if (m_serchController)
        m_serchController->dismissPopoverAnimated(false);
    // The arrow points under the search bar, which moves with the pane: x 420 lies within 300 to
    // 520 beside it, and x 185 within 55 to 275 without it.
    gfx::Rect anchor = m_isMasterViewHiddened ? gfx::Rect{185, 25, 10, 10} : gfx::Rect{420, 25, 10, 10};
    auto me = self();
    auto results = std::make_shared<UISearchController>("UISearchController");
    results->setDelegate(std::static_pointer_cast<UISearchControllerDelegate>(me));
    m_serchController = std::make_shared<ui::PopoverController>(results);
    m_serchController->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(me));
    m_serchController->setPopoverContentSize({320, 480});
    // Typing goes on in the search bar while the results show.
    m_serchController->setPassthroughViews({m_searchBar});
    // The list reads its first screenful now and the rest after the first frame; its table is
    // loaded once, when the pop-over shows it.
    m_searchProductArray.reset();
    m_search = std::make_shared<ProductSearch>(core::trimmedWhitespaceAndNewlines(text));
    results->setSearch(m_search);
    m_serchController->presentPopoverFromRect(anchor, view(), ui::PopoverArrowAny, true);
}

// Only the current pop-over may clear the field. A late message from one that search() has already
// replaced would otherwise wipe what the user is typing.
void CatalogViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover)
{
    if (&popover != m_serchController.get())
        return;
    (void)m_searchBar->resignFirstResponder();
    m_searchBar->setText("");
}

// Spreads a clear view over the shell while the list is open, so that a tap beside the list closes
// it. The view is made once and used again.
void CatalogViewController::showBgView(DropdownView& dropdown)
{
    auto shell = shellView();
    if (!shell)
        return;
    if (!m_bgview) {
        m_bgview = std::make_shared<ui::View>(gfx::Rect{0, 0, 1024, 768});
        m_bgview->setBackgroundColor(gfx::Color::clear());
        auto tap = ui::TapGestureRecognizer::make();
        // The controller owns the view, the view its recognizer and the recognizer this action; a
        // strong pointer here would close the circle and keep them all alive.
        std::weak_ptr<CatalogViewController> weak = self();
        tap->addAction([weak](ui::GestureRecognizer&) {
            if (auto catalog = weak.lock())
                catalog->remvoeBgView();
        });
        m_bgview->addGestureRecognizer(tap);
    }
    shell->addSubview(m_bgview);
    // The clear view was added on top, so the drop-down has to be raised above it to go on
    // receiving taps.
    shell->bringSubviewToFront(dropdown.sharedFromThis());
}

void CatalogViewController::hiddenBgView(DropdownView&)
{
    if (m_bgview)
        m_bgview->removeFromSuperview();
}

// Answers a tap on the clear view. Unlike hiddenBgView it also works on the drop-down, and sets
// its show flag before calling dropdown().
void CatalogViewController::remvoeBgView()
{
    if (m_bgview)
        m_bgview->removeFromSuperview();
    m_dropDownView->setShowList(true);
    m_dropDownView->dropdown();
}

void CatalogViewController::didSelectedOption(DropdownView&, int row)
{
    if (m_bgview)
        m_bgview->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("SORT_PRODUCT", row);
}

void CatalogViewController::btnCompareClicked()
{
    // Read afresh on each tap. With nothing to compare a toast is shown and no panel opens, so the
    // panel can count on at least one entry.
    auto compares = DataAccessManager::sharedDataModel()->getCompares();
    if (compares.empty()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("HAVENOTCREATECOMPARISONS"));
        return;
    }
    auto panel = std::make_shared<ProductCompareController>("ProductCompareController");
    panel->setCompareProductsArray(std::move(compares));
    panel->setDelegate(std::static_pointer_cast<PopControllerDelegate>(self()));
    panel->setCompareDelegate(std::static_pointer_cast<ProductCompareDelegate>(self()));
    presentViewController(panel, true);
}

void CatalogViewController::btnFavoritesClicked()
{
    auto favorites = DataAccessManager::sharedDataModel()->getFavorites();
    if (favorites.empty()) {
        std::make_shared<UIToast>()->show(Language::stringWithName("HAVENOTCREATEFAVORITES"));
        return;
    }
    auto panel = std::make_shared<ProductFavoriteController>("ProductFavoriteController");
    panel->setFavArray(std::move(favorites));
    panel->setDelegate(std::static_pointer_cast<PopControllerDelegate>(self()));
    panel->setFavDelegate(std::static_pointer_cast<ProductFavoriteDelegate>(self()));
    presentViewController(panel, true);
}

void CatalogViewController::dismissPopController(bool animated)
{
    dismissViewController(animated);
}

// Runs through the whole grid stack, so product screens lower down are updated too, not just the
// top one. Other controllers fail the cast, and a product screen that has no button is skipped.
void CatalogViewController::changeAddFavoriteButtonState()
{
    for (const auto& controller : m_detailController->viewControllers()) {
        if (auto detail = std::dynamic_pointer_cast<ProductDetailController>(controller); detail && detail->favBtn())
            detail->favBtn()->setSelected(false);
    }
}

void CatalogViewController::changeAddCompareButtonState()
{
    for (const auto& controller : m_detailController->viewControllers()) {
        if (auto detail = std::dynamic_pointer_cast<ProductDetailController>(controller); detail && detail->compareBtn())
            detail->compareBtn()->setSelected(false);
    }
}

void CatalogViewController::updateLanguage(BaseViewController&)
{
    m_dropDownView->tableArray() = {Language::stringWithName("BYNAME"), Language::stringWithName("BYSKU"),
                                    Language::stringWithName("BYPRICE")};
    // The button names the order the grid is in, not the first one.
    size_t order = m_grid ? size_t(std::max(0, m_grid->sortType())) : 0;
    const auto& names = m_dropDownView->tableArray();
    m_dropDownView->lbbuttontext()->setText(order < names.size() ? names[order] : names.front());
    m_dropDownView->tv()->reloadData();
    m_searchBar->setPlaceholder(Language::stringWithName("CATALOGSEARCHHOLD"));
    m_lblTitle->setText(Language::stringWithName("CATALOG_"));
    m_btnBack->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
}
