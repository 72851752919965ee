/*
 * Creates a system alert on construction, shows it on request and gives it up on dismissal.
 */
#include "Classes/Common/childMsgBox.h"

#include "Platform/UI/AlertView.h"

childMsgBox::childMsgBox(const std::string& title, const std::string& message,
                         std::weak_ptr<ui::AlertViewDelegate> msgBoxDelegate, std::weak_ptr<ui::AlertViewDelegate> delegate,
                         const std::string& cancelButtonTitle)
    : m_msgBoxDelegate(std::move(delegate))
{
    m_av = std::make_shared<ui::AlertView>(title, message, msgBoxDelegate, cancelButtonTitle);
}

void childMsgBox::show()
{
    if (m_av)
        m_av->show();
}

void childMsgBox::dimissAlert()
{
    if (!m_av)
        return;
    // Emptying m_av first means that code called during the dismissal finds no alert left to
    // dismiss again.
    auto alert = std::move(m_av);
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
}
