#pragma once

// Stand-in until the favourites panel is built: a titled panel closed by its CLOSE button.

#include "Classes/Catalogue/ProductFavoriteDelegate.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_favorite_Entity.h"

#include <memory>
#include <string>

class ProductFavoriteController : public PopBaseController {
public:
    explicit ProductFavoriteController(std::string nibName = "ProductFavoriteController") : PopBaseController(std::move(nibName)) { }

    void viewDidLoad() override;

    const RecordList<kalvoria_favorite_Entity>& favArray() const { return m_favArray; }
    void setFavArray(RecordList<kalvoria_favorite_Entity> favorites) { m_favArray = std::move(favorites); }
    void setFavDelegate(std::weak_ptr<ProductFavoriteDelegate> delegate) { m_favDelegate = std::move(delegate); }

private:
    RecordList<kalvoria_favorite_Entity> m_favArray;
    std::weak_ptr<ProductFavoriteDelegate> m_favDelegate;
};
