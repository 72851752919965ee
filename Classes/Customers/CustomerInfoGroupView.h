#pragma once

#include "Classes/Customers/CustomerInfoGroupViewDelegate.h"
#include "Platform/UI/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
}

// The header of a section of the customer form: its title, the check box that makes the
// section's address or contact the default (ticked and disabled while it is the default), and
// the delete button of a section the form may remove.
class CustomerInfoGroupView : public ui::View {
public:
    enum Type { BaseInformation = 0, Company = 1, Contact = 2 };

    static std::shared_ptr<CustomerInfoGroupView> create(gfx::Rect frame);
    explicit CustomerInfoGroupView(gfx::Rect frame);

    const std::shared_ptr<ui::Label>& lblGroupName() const { return m_lblGroupName; }
    const std::shared_ptr<ui::Button>& btnSelect() const { return m_btnSelect; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return m_deleteButton; }
    int indexId() const { return m_indexId; }
    void setIndexId(int indexId) { m_indexId = indexId; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isSelect() const { return m_isSelect; }
    // Stores the flag; the check box takes taps only while the section is not the default.
    void setIsSelect(bool selected);
    bool selectButtonHidden() const;
    void setSelectButtonHidden(bool hidden);
    void setDelegate(std::weak_ptr<CustomerInfoGroupViewDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void selectTapped();
    void deleteTapped();

    std::shared_ptr<ui::Label> m_lblGroupName;
    std::shared_ptr<ui::Button> m_btnSelect;
    std::shared_ptr<ui::Button> m_deleteButton;
    int m_indexId = 0;
    bool m_isSelect = false;
    int m_type = 0;
    std::weak_ptr<CustomerInfoGroupViewDelegate> m_delegate;
};
