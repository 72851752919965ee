/*
 * Creates a uniquely named folder, or aborts the process, and ignores errors when removing it.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace testing_support {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvoria-test-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so the path is read from it afterwards.
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}
