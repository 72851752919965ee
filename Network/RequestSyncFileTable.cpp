/*
 * Turns the content array of a library reply into file rows, category rows and a list of changed
 * ids. An element's position in the array, not a name, decides which of the three it is. Rows are
 * read into a fixed set of scalars, converted field by field through a ReplyRow, and appended to
 * the reply unless the row is refused.
 */
#include "Network/RequestSyncFileTable.h"

#include "Database/Records/CommaList.h"
#include "Network/ReplyRow.h"

RequestSyncFileTable::RequestSyncFileTable()
    : RequestSyncTable(515, "file")
{
}

namespace {

// The enumerators index both kFile and the scalars read through it, so the two lists must keep the
// same order: Title is 1, and "title" stands at index 1. kFileFields comes last and so gives the
// number of fields.
enum File { Id, Title, FileName, Category, Type, Date, Description, Ordering, Publish, CoverImage, Info, kFileFields };
const ReplyFields kFile { "id", "title", "fileName", "category", "type", "date", "description", "ordering", "publish", "coverImage", "info" };

enum LibraryCategory { CateID, CateName, CateOrdering, CatePublished, kCategoryFields };
const ReplyFields kCategory { "cateID", "cateName", "cateOrdering", "catePublished" };

enum Changes { KeyIDS, kChangeFields };
const ReplyFields kChanges { "keyIDS" };

using V = ReplyValue;

}

void RequestSyncFileTable::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    // The cast is unchecked; it relies on newReply() having made a SyncFileTableRst.
    auto& result = static_cast<SyncFileTableRst&>(reply);
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        // The position moves on for each element whatever it holds, so an empty file table still
        // leaves the categories at 1. Elements from position 3 on are ignored.
        switch (position++) {
        case 0:
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFileFields> v;
                kFile.read(f, v);
                ReplyRow row(kFile, v);
                auto file = std::make_shared<kalvoria_library_files_Entity>();
                file->id = row.integer(Id);
                file->title = row.text(Title);
                file->file_name = row.text(FileName);
                file->category = row.integer(Category);
                file->type = row.text(Type);
                file->date = row.text(Date);
                file->description = row.text(Description);
                file->ordering = row.integer(Ordering);
                file->published = row.integer(Publish);
                file->cover_image = row.text(CoverImage);
                file->info = row.text(Info);
                // Asked after the last field is converted, so that the answer can take in the
                // whole row. A refused file is left out and the walk goes on with the next.
                if (!row.refuse("library file"))
                    result.libFileTable.push_back(std::move(file));
            }, net::Behind::Released);
            break;
        case 1:
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCategoryFields> v;
                kCategory.read(c, v);
                ReplyRow row(kCategory, v);
                auto category = std::make_shared<kalvoria_library_category_Entity>();
                category->id = row.integer(CateID);
                category->name = row.text(CateName);
                category->ordering = row.integer(CateOrdering);
                category->published = row.integer(CatePublished);
                if (!row.refuse("library category"))
                    result.libCategoryTable.push_back(std::move(category));
            }, net::Behind::Released);
            break;
        case 2: {
            // A "keyIDS" that is a number counts as its decimal text; other kinds leave the list empty.
            ReplyScalars<kChangeFields> v;
            // This element is itself the object that holds the key, not a list of rows, so it is
            // read directly.
            kChanges.read(table, v);
            if (auto ids = V::text(v[KeyIDS]))
                result.libFileUpdateTable = comma_list::split(*ids);
            break;
        }
        default:
            break;
        }
    });
}
