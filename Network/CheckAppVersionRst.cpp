/*
 * Picks the update text: language 2 gets Chinese, every other gets English.
 */
#include "Network/CheckAppVersionRst.h"

#include "Core/LanguageManager.h"

std::optional<std::string> CheckAppVersionRst::updateMessage() const
{
    return LanguageManager::sharedInstance()->currentLanguage() == 2 ? msgChinese : msgEnglish;
}
