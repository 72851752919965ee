#pragma once

#include "Classes/Common/BaseViewController.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/Label.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QuoteOrderEntity;
class QuoteOrderItemEntity;
namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class ScrollView;
class View;
}

// The order form: one quote order laid out as a printable form (logo, customer grid, order table,
// totals, signature box) in a 768-point-wide content view inside a scroll view. PRINT and EMAIL
// render exactly those views into a one-page PDF in memory; a tap on the signature box opens the
// signature pad, whose drawing the box then shows.
//
// Rules:
// - The form is built once per load of the views, from the order as it is then; only a language
//   change and the signature alter it afterwards. The signature lives only in the box.
// - Order texts are shown and drawn as plain text. Main thread only.
class QuoteOrderPDFViewController : public BaseViewController,
                                    public services::PrintInteractionControllerDelegate,
                                    public services::MailComposeDelegate {
public:
    static constexpr double kFormWidth = 768;
    static constexpr double kUnit = 728.0 / 18;

    QuoteOrderPDFViewController();
    ~QuoteOrderPDFViewController() override;

    const std::shared_ptr<QuoteOrderEntity>& order() const { return m_order; }
    void setOrder(std::shared_ptr<QuoteOrderEntity> order) { m_order = std::move(order); }
    const std::map<std::string, std::string>& customerAddress() const { return m_customerAddress; }

    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewAfterFirstDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    void btnBackClick();
    void btnPrintPdfClick();
    void btnEmailClick();
    void displayComposerSheet();
    void viewDidAppear(bool animated) override;
    void keepFormClearOfTheBottomBar();
    // Where the shell's bottom bar begins, in window points.
    static constexpr double kBottomBarTop = 702;
    const std::vector<std::shared_ptr<ui::Label>>& headerLabels() const { return m_headerLabels; }
    // The print job's name and the mail subject's core: "ORDER", with the customer's name after a "-".
    std::string orderTitle() const;
    void signatureTapped();

    // Fills the buffer with the one-page PDF of the form as its views stand now.
    void createPDFData(std::vector<std::uint8_t>& data);
    void drawView(gfx::Context& context, const ui::View& view);

    void printInteractionControllerDidFinishJob(services::PrintInteractionController& controller) override;
    void mailComposeControllerDidFinish(services::MailComposer& composer, services::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    // The views, for the opener's tests and the language change.
    std::shared_ptr<ui::ScrollView> containerView() const { return m_containerView; }
    std::shared_ptr<ui::View> contentView();
    double currentContentHeight() const { return m_currentContentHeight; }
    std::shared_ptr<ui::ImageView> signatureValue() const { return m_signatureValue; }
    std::shared_ptr<ui::Label> signatureLabel() const { return m_signatureLabel; }
    std::shared_ptr<ui::Button> btnBack() const { return m_btnBack; }
    std::shared_ptr<ui::Button> btnPrintPdf() const { return m_btnPrintPdf; }
    std::shared_ptr<ui::Button> btnEmail() const { return m_btnEmail; }
    std::shared_ptr<services::MailComposer> mailComposer() const { return m_composer; }


private:
    void addLogoImageView();
    void addCustomerInfoLabels();
    void addOrderLabels();
    void addOrderItemLabels(const QuoteOrderItemEntity& item, int index);
    void addSignatureLabels();
    void addTitleBar();
    void retitleButtons();
    std::shared_ptr<ui::Label> labelForText(const std::string& text, const gfx::Font& font, gfx::Rect frame,
                                            ui::TextAlignment alignment);
    // Adds the label to the content view as well.
    std::shared_ptr<ui::Label> addLabel(const std::string& text, const gfx::Font& font, gfx::Rect frame,
                                        ui::TextAlignment alignment);
    void addLineFromPoint(gfx::Point from, gfx::Point to, int width);
    std::string addressValue(const std::string& key) const;
    std::string orderTimeText() const;
    std::string orderNoteText() const;
    void clearViews();

    std::shared_ptr<QuoteOrderEntity> m_order;
    std::map<std::string, std::string> m_customerAddress;
    std::shared_ptr<ui::ScrollView> m_containerView;
    std::shared_ptr<ui::View> m_contentView;
    double m_currentContentHeight = 0;

    std::shared_ptr<ui::ImageView> m_imgViewTitleBar;
    std::shared_ptr<ui::Button> m_btnBack;
    std::shared_ptr<ui::Button> m_btnPrintPdf;
    std::shared_ptr<ui::Button> m_btnEmail;

    // Fixed texts, by their language key, re-texted on a language change.
    std::vector<std::pair<std::shared_ptr<ui::Label>, std::string>> m_fixedLabels;
    std::vector<std::shared_ptr<ui::Label>> m_headerLabels;
    std::shared_ptr<ui::Label> m_orderTimeLabel;
    std::shared_ptr<ui::Label> m_orderNoteLabel;
    std::shared_ptr<ui::Label> m_signatureLabel;
    std::shared_ptr<ui::ImageView> m_signatureValue;

    std::shared_ptr<services::MailComposer> m_composer;
};
