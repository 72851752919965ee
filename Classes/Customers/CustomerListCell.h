#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class Label;
}

// A row of the customer list: the name, and the LOCAL tag of a customer made on the device.
class CustomerListCell : public ui::TableViewCell {
public:
    static constexpr gfx::Rect kTagFrame{280, 17, 68, 30};

    explicit CustomerListCell(std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& lbcustomer_name() const { return m_lbcustomerName; }
    const std::shared_ptr<ui::Button>& tagLocal() const { return m_tagLocal; }
    // Re-titles the LOCAL tag in the current language.
    void updateLocalTitle();

private:
    std::shared_ptr<ui::Label> m_lbcustomerName;
    std::shared_ptr<ui::Button> m_tagLocal;
};
