#include "Network/RequestSyncFileTable.h"

#include "Database/Records/CommaList.h"
#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

RequestSyncFileTable::RequestSyncFileTable()
    : RequestSyncTable(515, "file")
{
}

namespace {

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
    auto& result = static_cast<SyncFileTableRst&>(reply);
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        switch (position++) {
        case 0:
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFileFields> v;
                kFile.read(f, v);
                auto file = std::make_shared<kalvoria_library_files_Entity>();
                file->id = V::integer(v[Id]);
                file->title = V::text(v[Title]);
                file->file_name = V::text(v[FileName]);
                file->category = V::integer(v[Category]);
                file->type = V::text(v[Type]);
                file->date = V::text(v[Date]);
                file->description = V::text(v[Description]);
                file->ordering = V::integer(v[Ordering]);
                file->published = V::integer(v[Publish]);
                file->cover_image = V::text(v[CoverImage]);
                file->info = V::text(v[Info]);
                result.libFileTable.push_back(std::move(file));
            }, net::Behind::Released);
            break;
        case 1:
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCategoryFields> v;
                kCategory.read(c, v);
                auto category = std::make_shared<kalvoria_library_category_Entity>();
                category->id = V::integer(v[CateID]);
                category->name = V::text(v[CateName]);
                category->ordering = V::integer(v[CateOrdering]);
                category->published = V::integer(v[CatePublished]);
                result.libCategoryTable.push_back(std::move(category));
            }, net::Behind::Released);
            break;
        case 2: {
            // A "keyIDS" that is a number counts as its decimal text; other kinds leave the list empty.
            ReplyScalars<kChangeFields> v;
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
