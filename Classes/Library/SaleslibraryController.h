#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/LibraryNotifications.h"
#include "Classes/Library/LibrarySearchDelegate.h"
#include "Classes/Library/LibraryViewDelegate.h"

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"

#include <memory>
#include <string>

class LibraryCatalogController;
class LibraryDetailController;
namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}

// The sales library tab: a top bar (panel toggle, search field, title, edit and my-materials
// buttons) over two panels, the categories and the file grid, whose navigation views it lays on
// the shell's view (tags 6003 and 6004) while the tab is selected. It holds the two modes (all
// files, my materials), the edit mode of my materials and the panel's shown or hidden state, and
// tells the panels of each change through notifications and the shared flags.
//
// Rules:
// - The panels are not its children: it passes the appearance calls on to their navigation
//   controllers whenever it lays them on the shell or takes them off.
// - The panel is hidden exactly when the toggle stands at x 15.
// - Main thread only, apart from the search's read and filter (see isSearching).
class SaleslibraryController : public BaseViewController,
                               public LibraryViewDelegate,
                               public ui::SearchBarDelegate,
                               public ui::PopoverControllerDelegate,
                               public LibrarySearchDelegate {
public:
    static constexpr int kPanelTag = 6003;
    static constexpr int kGridTag = 6004;
    static constexpr int kEditTag = 1000;
    static constexpr int kEditingTag = 1001;
    static constexpr double kMoveDuration = 0.3;
    static constexpr double kCollectionLock = 1.0;
    static constexpr gfx::Rect kPanelFrame {0, 0, 270, 768};
    static constexpr double kPanelHiddenX = -245;
    static constexpr gfx::Rect kGridFrame {0, 64, 1024, 638};
    static constexpr gfx::Size kSearchSize {340, 480};

    explicit SaleslibraryController(std::string nibName = {});
    ~SaleslibraryController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void hightVersionViewDidUnload() override;

    void addLibraryView() override;
    void removeLibraryView() override;

    void ControlMasterClicked();
    void ShowMasterView(const core::Notification& notification);
    void HideMasterView(const core::Notification& notification);
    void showMasterViewWithDetailViewChanging();
    void hiddenMasterViewWithDetailViewChanging();
    bool isMasterViewHiddened() const;

    void btncolectionClicked();
    void handleTimer();
    void setShowStatus(bool showStatus);
    void btnDeleteFile();
    void collectionreloadLayout(const core::Notification& notification);

    void textDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchButtonClicked(ui::SearchBar& bar) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    void didselectSearchResult(const std::shared_ptr<kalvoria_library_files_Entity>& file) override;
    void resignSearchBarFirstResponder(const core::Notification& notification);
    // Where the results' popover points: under the search field, wherever the panel put it.
    gfx::Rect searchAnchor() const;
    // The search of a text in the current mode, as a keystroke runs it (there on a worker): the
    // documents listed, in title order.
    library::FileList searchResult(const std::string& text);
    // The published documents (in title order) that the search of the text lists; none when the
    // token is cancelled meanwhile.
    static std::optional<library::FileList> searchFiles(const library::FileList& published, const std::string& text, bool myMaterials,
                                                        const core::CancelToken& token = {});

    bool showStatus() const { return m_showStatus; }
    const std::shared_ptr<ui::Button>& ControlMasterBtn() const { return m_ControlMasterBtn; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::Button>& deleteFileBtn() const { return m_deleteFileBtn; }
    const std::shared_ptr<ui::Button>& colectionBtn() const { return m_colectionBtn; }
    const std::shared_ptr<ui::NavigationController>& masterController() const { return m_masterController; }
    const std::shared_ptr<ui::NavigationController>& detailController() const { return m_detailController; }
    std::shared_ptr<LibraryCatalogController> catalog() const;
    std::shared_ptr<LibraryDetailController> grid() const;
    const std::shared_ptr<ui::PopoverController>& popresult() const { return m_popresult; }
    // A keystroke's search read is in flight; its results show when it lands, unless a later
    // keystroke or the tab going cancels it.
    bool isSearching() const { return m_searchRead.has_value(); }

private:
    std::shared_ptr<SaleslibraryController> self();
    std::shared_ptr<ui::View> shellView() const;
    void itemsMove(bool panelClosed) const;
    void setEditStatus(bool editing) const;
    void panelChanged(bool shown);
    // "reloadlibrarycatalog" with the mode, then "showMyCollection" with the mode's dictionary.
    void postReload(bool myMaterials);
    void applyModeTexts();
    void showSearchResult(library::FileList files);
    void cancelSearch();

    std::shared_ptr<ui::Button> m_ControlMasterBtn;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::ImageView> m_topBar;
    std::shared_ptr<ui::Button> m_deleteFileBtn;
    std::shared_ptr<ui::Button> m_colectionBtn;
    std::shared_ptr<ui::NavigationController> m_masterController;
    std::shared_ptr<ui::NavigationController> m_detailController;
    bool m_showStatus = false;
    std::shared_ptr<ui::PopoverController> m_popresult;
    std::optional<core::CancelToken> m_searchRead;
    core::TimerHandle m_collectionTimer;
    // The panel's state while the controls are dropped after a memory warning.
    bool m_panelHidden = false;
};
