#pragma once

#include "Classes/Catalogue/CatalogViewDelegate.h"
#include "Classes/Catalogue/DetailViewDelegate.h"
#include "Classes/Catalogue/DropdownViewDelegate.h"
#include "Classes/Catalogue/ProductCompareDelegate.h"
#include "Classes/Catalogue/ProductFavoriteDelegate.h"
#include "Classes/Catalogue/UISearchControllerDelegate.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PopControllerDelegate.h"
#include "Database/Records/RecordList.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DetailViewController;
class DropdownView;
class MasterViewController;
class ProductSearch;
class ReturnBackBtn;
namespace ui {
class Button;
class Label;
class NavigationController;
class TabBarController;
}

// The catalogue tab's root. It owns the top bar (title, menu, back, search, compare and
// favourites) and two navigation stacks whose views it lays straight onto the shell's view: the
// pane stack (MasterViewController) and the grid stack (DetailViewController, product screens
// pushed above it), so that the pane slides over the grid. It shows and hides the pane in three
// layouts (grid with pane, grid without, product open), runs the search, opens the comparison and
// favourites, and routes the catalogue's notifications. It keeps no data of its own.
//
// Rules:
// - isMasterViewHiddened is the user's choice; opening a product moves the pane away without
//   changing it, and leaving the product restores the layout it names.
// - The title, back button and search bar are handed to the grid and the pane once; a memory
//   warning changes nothing, so they stay the ones on screen.
// - Main thread only.
class CatalogViewController : public BaseViewController,
                              public CatalogViewDelegate,
                              public DetailViewDelegate,
                              public DropdownViewDelegate,
                              public UISearchControllerDelegate,
                              public ui::SearchBarDelegate,
                              public ui::PopoverControllerDelegate,
                              public PopControllerDelegate,
                              public ProductFavoriteDelegate,
                              public ProductCompareDelegate {
public:
    static constexpr int kPaneTag = 6001;
    static constexpr int kGridTag = 6002;
    static constexpr double kMoveDuration = 0.3;
    static constexpr gfx::Rect kGridFrame{0, 64, 1024, 638};
    static constexpr gfx::Rect kTitleWithPane{524, 5, 220, 30};
    static constexpr gfx::Rect kTitleAfterShowing{527, 5, 220, 30};
    static constexpr gfx::Rect kTitleWithoutPane{282, 5, 460, 30};
    static constexpr gfx::Rect kTitleOfProduct{112, 5, 800, 30};

    explicit CatalogViewController(std::string nibName = {});
    ~CatalogViewController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void didReceiveMemoryWarning() override { }

    void addCatologView() override;
    void removeCalogView() override;
    void setMasterViewHidded(bool hidden) override;
    void productCellClicked() override;
    void didselectSearchResult(const std::shared_ptr<kalvoria_product_Entity>& product, int index) override;
    void didSelectedOption(DropdownView& dropdown, int row) override;
    void showBgView(DropdownView& dropdown) override;
    void hiddenBgView(DropdownView& dropdown) override;
    void dismissPopController(bool animated) override;
    void changeAddFavoriteButtonState() override;
    void changeAddCompareButtonState() override;
    void textDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchButtonClicked(ui::SearchBar& bar) override;
    // The results closed by a tap outside: the field no longer names what the grid shows.
    void popoverControllerDidDismissPopover(ui::PopoverController&) override;

    void showMasterViewWithDetailViewChanging();
    void hiddenMasterViewWithDetailViewChanging();
    void ControlMasterClicked();
    void backButtonClicked();
    void btnCompareClicked();
    void btnFavoritesClicked();
    void remvoeBgView();
    void search(const std::string& text);
    void setCatalogLayOut(const core::Notification& notification);
    void detailOnClickTagListener(const core::Notification& notification);

    bool isMasterViewHiddened() const { return m_isMasterViewHiddened; }
    void setIsMasterViewHiddened(bool hidden) { m_isMasterViewHiddened = hidden; }

    const std::shared_ptr<ReturnBackBtn>& btnMenu() const { return m_btnMenu; }
    const std::shared_ptr<ui::Button>& btnBack() const { return m_btnBack; }
    const std::shared_ptr<ui::Button>& btnCompare() const { return m_btnCompare; }
    const std::shared_ptr<ui::Button>& btnFavorites() const { return m_btnFavorites; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::Label>& lblTitle() const { return m_lblTitle; }
    const std::shared_ptr<DropdownView>& dropDownView() const { return m_dropDownView; }
    const std::shared_ptr<ui::View>& bgview() const { return m_bgview; }
    const std::shared_ptr<ui::PopoverController>& serchController() const { return m_serchController; }
    // The ids of the last search read so far; the pop-over reads the rest after its first frame.
    const std::vector<int>& searchProductIDs() const;
    // The records of the whole last search, read when a result is opened as the browse list.
    const RecordList<kalvoria_product_Entity>& searchProductArray();
    const std::shared_ptr<ui::NavigationController>& masterController() const { return m_masterController; }
    const std::shared_ptr<ui::NavigationController>& detailController() const { return m_detailController; }
    const std::shared_ptr<MasterViewController>& pane() const { return m_pane; }
    const std::shared_ptr<DetailViewController>& grid() const { return m_grid; }

private:
    std::shared_ptr<CatalogViewController> self();
    std::shared_ptr<ui::View> shellView() const;
    void itemsMove(bool panelClosed) const;
    void setFiveColumns(bool five) const;
    void applyLayout(bool withPane);
    void openProduct(const std::shared_ptr<class ProductDetailController>& detail);
    bool gridAtRoot() const;
    double titleTextWidth(double boxWidth) const;

    std::shared_ptr<ReturnBackBtn> m_btnMenu;
    std::shared_ptr<ui::Button> m_btnBack;
    std::shared_ptr<ui::Button> m_btnCompare;
    std::shared_ptr<ui::Button> m_btnFavorites;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::shared_ptr<ui::NavigationController> m_masterController;
    std::shared_ptr<ui::NavigationController> m_detailController;
    std::shared_ptr<MasterViewController> m_pane;
    std::shared_ptr<DetailViewController> m_grid;
    std::shared_ptr<ui::PopoverController> m_serchController;
    std::shared_ptr<ProductSearch> m_search;
    std::optional<RecordList<kalvoria_product_Entity>> m_searchProductArray;
    bool m_isMasterViewHiddened = false;
    std::shared_ptr<DropdownView> m_dropDownView;
    std::shared_ptr<ui::View> m_bgview;
};
