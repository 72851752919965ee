#pragma once

// Stand-in until the related-documents pop-up is built: a titled panel that keeps the documents
// it is given and is closed by CLOSE.

#include "Classes/Common/PopBaseController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_library_files_Entity.h"

#include <string>

class ProductRelatedFileController : public PopBaseController {
public:
    explicit ProductRelatedFileController(std::string nibName = "ProductRelatedFileController") : PopBaseController(std::move(nibName)) { }

    void viewDidLoad() override;

    const RecordList<kalvoria_library_files_Entity>& libraryFileArray() const { return m_libraryFileArray; }
    void setLibraryFileArray(RecordList<kalvoria_library_files_Entity> files) { m_libraryFileArray = std::move(files); }

private:
    RecordList<kalvoria_library_files_Entity> m_libraryFileArray;
};
