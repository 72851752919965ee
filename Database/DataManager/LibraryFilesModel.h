#pragma once

#include "Database/DataManager/BaseDataModel.h"
#include "Database/Records/kalvoria_library_files_Entity.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class DataBaseResultSet;

// The documents of the sales library. Every query keeps shown files (published 1) only.
class LibraryFilesModel : public BaseDataModel {
public:
    // Creates the file-name index of the ready-made file, which the look-ups by name use.
    bool updateVersion() override;

    RecordList<kalvoria_library_files_Entity> getLibFilesBycatalogId(int categoryId);
    RecordList<kalvoria_library_files_Entity> getAllLibFiles();
    std::shared_ptr<kalvoria_library_files_Entity> getFilesByFileId(int fileId);
    // The number of shown files of each category that has any; empty when the read failed.
    std::map<int, int> countLibFilesByCategory();
    // What a check of the device's copies needs of every shown file: its category, file name and
    // type. None when the read failed.
    struct Place {
        int id = 0;
        int category = 0;
        std::string fileName;
        std::optional<std::string> type;
    };
    std::optional<std::vector<Place>> getLibFilePlaces();
    // Look-ups of the first shown file of that exact name.
    std::optional<std::string> getTitleByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getCoverImageByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getFileTypeByFileName(const std::optional<std::string>& fileName);
    int getFileIDbyFileName(const std::optional<std::string>& fileName);
    // The distinct cover names of the shown files; "" for a NULL cover.
    std::vector<std::string> getAllFilesImg();
    // No list commits an empty transaction and answers YES.
    [[nodiscard]] bool saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& files);

    static RecordList<kalvoria_library_files_Entity> readFiles(const std::shared_ptr<DataBaseResultSet>& rows);

private:
    std::shared_ptr<DataBaseResultSet> firstByFileName(const std::optional<std::string>& fileName);
};
