/*
 * Chooses how a document opens through tests whose order is the rule: the first match decides, so
 * a video is answered before its size is measured.
 */
#include "Classes/Library/LibraryOpenDecision.h"

#include "Core/ClientFiles.h"

#include "Platform/Foundation/TextCase.h"

namespace library {

OpenDecision decideOpen(const std::string& type, const std::filesystem::path& path, std::string_view machine, Opener opener)
{
    if (type == "VEDIO")
        return {OpenAction::Video, {}};
    bool withinLimit = ClientFiles::safeSizeOfPath(path, machine);
    // An oversized PDF from the pop-up is handed over here; the same file from the grid goes on to
    // the paged viewer.
    if (opener == Opener::RelatedFiles && !withinLimit)
        return {OpenAction::HandOver, "FILETOOLARGEALERT"};
    if (type == "PDF")
        return {OpenAction::PagedPdf, {}};
    if (!withinLimit)
        return {OpenAction::HandOver, "FILETOOLARGEALERT"};
    // Lower case lets "Deck.PPTX" count as a presentation.
    std::string extension = core::lowerCased(path.extension().string());
    if (extension == ".pptx" || extension == ".ppt")
        return {OpenAction::Presentation, {}};
    return {OpenAction::HandOver, "PLEASEDOWNLOADKEYNOTE"};
}

}
