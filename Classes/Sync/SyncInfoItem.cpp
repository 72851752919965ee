/*
 * Builds one row of the sync panel and decides what its state text says. The constructor lays out
 * the labels and bar, and create() then subscribes the row to language changes and fills in its
 * first localised texts. Progress, missing-file counts and language changes all lead to
 * completedText() once the bar stands at exactly 1, so these may arrive in any order. The text is
 * shown through showProgressText(), which picks the font for one line or two.
 */
#include "Classes/Sync/SyncInfoItem.h"

#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"

namespace {

std::shared_ptr<ui::Label> label(gfx::Rect frame, double size)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(gfx::Font::named("Helvetica", size));
    made->setBackgroundColor(gfx::Color::clear());
    return made;
}

}

// Registration needs a shared pointer to the row, which does not exist inside the constructor;
// rows made without create() get no language updates. The explicit first call sets the date tag
// and the "no record" text.
std::shared_ptr<SyncInfoItem> SyncInfoItem::create(gfx::Rect frame)
{
    auto item = std::make_shared<SyncInfoItem>(frame);
    item->m_language = LanguageManager::sharedInstance()->registerLanugageNotification(item);
    item->notifiChangelanguage();
    return item;
}

SyncInfoItem::SyncInfoItem(gfx::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(gfx::Color::clear());
    m_lbTittle = label({0, 0, 100, 20}, 14);
    addSubview(m_lbTittle);
    m_lbDateTag = label({820, 0, 70, 20}, 12);
    addSubview(m_lbDateTag);
    m_lbDatevalue = label({890, 0, 100, 20}, 12);
    addSubview(m_lbDatevalue);
    m_progress = std::make_shared<ui::ProgressView>();
    m_progress->setFrame({0, 30, 800, 30});
    addSubview(m_progress);
    // Centred where the one line always was, with room for a second.
    m_lbprogressTxt = label({820, 17, 180, 32}, 14);
    m_lbprogressTxt->setTextColor(gfx::Color::rgb255(36, 115, 211));
    m_lbprogressTxt->setAdjustsFontSizeToFitWidth(true);
    m_lbprogressTxt->setMinimumFontSize(9);
    addSubview(m_lbprogressTxt);
}

void SyncInfoItem::setTitle(const std::string& title)
{
    m_lbTittle->setText(title);
}

std::string SyncInfoItem::title() const
{
    return m_lbTittle->text();
}

void SyncInfoItem::setDateValue(const std::string& date)
{
    m_date = date;
    m_lbDatevalue->setText(date);
}

std::string SyncInfoItem::dateValue() const
{
    return m_lbDatevalue->text();
}

double SyncInfoItem::progress() const
{
    return m_progress->progress();
}

// Below 1 the text is left alone, so a percent or state text set through setLbprogressTxt() stays
// until the bar is full.
void SyncInfoItem::setProgress(double progress)
{
    m_progress->setProgress(progress);
    if (progress == 1)
        showProgressText(completedText());
}

// The counts are kept even while the bar is not full; setProgress(1) then shows them.
void SyncInfoItem::setMissingFiles(int notDownloaded, int notStored, std::string notStoredKey)
{
    m_undownloadedFiles = notDownloaded;
    m_unstoredFiles = notStored;
    m_unstoredKey = std::move(notStoredKey);
    if (m_progress->progress() == 1)
        showProgressText(completedText());
}

// Three files not downloaded and two not stored give two lines, the download count first; two not
// stored alone give one line with no leading break. With both counts at 0 the text is "COMPLETED".
std::string SyncInfoItem::completedText() const
{
    std::string text;
    if (m_undownloadedFiles > 0)
        text = Language::stringWithNumber("FILESNOTDOWNLOADED", m_undownloadedFiles);
    if (m_unstoredFiles > 0)
        text += (text.empty() ? "" : "\n") + Language::stringWithNumber(m_unstoredKey, m_unstoredFiles);
    return text.empty() ? Language::stringWithName("COMPLETED") : text;
}

std::string SyncInfoItem::lbprogressTxt() const
{
    return m_lbprogressTxt->text();
}

void SyncInfoItem::setLbprogressTxt(const std::string& text)
{
    showProgressText(text);
}

void SyncInfoItem::showProgressText(const std::string& text)
{
    // One line shrinks to fit the width; two (files not downloaded and not stored) take a
    // smaller font.
    bool twoLines = text.find('\n') != std::string::npos;
    m_lbprogressTxt->setNumberOfLines(twoLines ? 2 : 1);
    m_lbprogressTxt->setFont(gfx::Font::named("Helvetica", twoLines ? 10 : 14));
    m_lbprogressTxt->setText(text);
}

void SyncInfoItem::notifiChangelanguage()
{
    m_lbDateTag->setText(Language::stringWithName("LASTSYNC"));
    // A row that was given its last sync keeps it; the screen shows it again in the new language.
    if (m_date.empty())
        m_lbDatevalue->setText(Language::stringWithName("NORECORD"));
    if (m_progress->progress() == 1)
        showProgressText(completedText());
}
