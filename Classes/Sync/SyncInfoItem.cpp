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
    m_lbprogressTxt = label({820, 23, 180, 20}, 14);
    m_lbprogressTxt->setTextColor(gfx::Color::rgb255(36, 115, 211));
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

void SyncInfoItem::setProgress(double progress)
{
    m_progress->setProgress(progress);
    if (progress == 1)
        m_lbprogressTxt->setText(completedText());
}

void SyncInfoItem::setUnstoredFiles(int count)
{
    m_unstoredFiles = count;
    if (m_progress->progress() == 1)
        m_lbprogressTxt->setText(completedText());
}

std::string SyncInfoItem::completedText() const
{
    if (m_unstoredFiles <= 0)
        return Language::stringWithName("COMPLETED");
    // The text is data, never a format: its one number placeholder is replaced.
    std::string text = Language::stringWithName("FILESNOTSTORED");
    auto at = text.find("%d");
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(m_unstoredFiles));
}

std::string SyncInfoItem::lbprogressTxt() const
{
    return m_lbprogressTxt->text();
}

void SyncInfoItem::setLbprogressTxt(const std::string& text)
{
    m_lbprogressTxt->setText(text);
}

void SyncInfoItem::notifiChangelanguage()
{
    m_lbDateTag->setText(Language::stringWithName("LASTSYNC"));
    // A row that was given its last sync keeps it; the screen shows it again in the new language.
    if (m_date.empty())
        m_lbDatevalue->setText(Language::stringWithName("NORECORD"));
    if (m_progress->progress() == 1)
        m_lbprogressTxt->setText(completedText());
}
