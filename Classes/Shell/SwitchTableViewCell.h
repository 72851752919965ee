#pragma once

#include "Config/ConfigManager.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>

// The settings row whose switch shows hidden customers too; the switch stores its state for the
// signed-in account and client and tells the customer screen to reload.
class SwitchTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kChangeNotification = ConfigManager::kShowAllCustomerChangeNotification;

    SwitchTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Switch>& swichShowAll();
    void switchValueChanged();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Switch> m_swichShowAll;
};
