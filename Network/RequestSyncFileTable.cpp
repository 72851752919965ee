#include "Network/RequestSyncFileTable.h"

#include "Database/Records/CommaList.h"
#include "Network/ReplyValue.h"

RequestSyncFileTable::RequestSyncFileTable()
    : RequestSyncTable(515, "file")
{
}

std::shared_ptr<NetBaseRst> RequestSyncFileTable::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<SyncFileTableRst>();
    DecodeResults(*result, reply);
    if (const net::Json* content = ReplyValue::array(successContent(*result, reply)))
        decodeContent(*result, *content);
    return result;
}

void RequestSyncFileTable::decodeContent(SyncFileTableRst& result, const net::Json& content)
{
    using V = ReplyValue;
    ReplyValue::forEachObject(ReplyValue::at(&content, 0), [&](const net::Json& f) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = V::integer(f, "id");
        file->title = V::text(f, "title");
        file->file_name = V::text(f, "fileName");
        file->category = V::integer(f, "category");
        file->type = V::text(f, "type");
        file->date = V::text(f, "date");
        file->description = V::text(f, "description");
        file->ordering = V::integer(f, "ordering");
        file->published = V::integer(f, "publish");
        file->cover_image = V::text(f, "coverImage");
        file->info = V::text(f, "info");
        result.libFileTable.push_back(file);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 1), [&](const net::Json& c) {
        auto category = std::make_shared<kalvoria_library_category_Entity>();
        category->id = V::integer(c, "cateID");
        category->name = V::text(c, "cateName");
        category->ordering = V::integer(c, "cateOrdering");
        category->published = V::integer(c, "catePublished");
        result.libCategoryTable.push_back(category);
    });

    // A "keyIDS" that is a number counts as its decimal text; other kinds leave the list empty.
    if (const net::Json* changes = V::object(V::at(&content, 2))) {
        if (auto ids = V::text(*changes, "keyIDS"))
            result.libFileUpdateTable = comma_list::split(*ids);
    }
}
