#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_library_files_Entity.h"

#include <map>
#include <string>

// The library screens' notifications and the objects they carry (posted and handled on the main
// thread).
namespace library {

// A category id (int, -1 for all files) or a FileList: the grid shows that list.
inline constexpr const char* kDisplayTwoColumn = "displaytwoColumn_lib";
// Nothing, or a FileList: the grid lays its tiles out again.
inline constexpr const char* kSwitchProductStyle = "switchProductStyle_lib";
// A Collection: the grid reloads in that mode.
inline constexpr const char* kShowMyCollection = "showMyCollection";
inline constexpr const char* kAddDeleteFileBtn = "addDeleteFileBtn";
inline constexpr const char* kRemoveAllDeleteFileBtn = "RemoveAllDeleteFileBtn";
// The mode as a bool: the category panel recounts.
inline constexpr const char* kReloadLibraryCatalog = "reloadlibrarycatalog";
inline constexpr const char* kDeselectLibraryCatalog = "deselectlibrarycatalog";
inline constexpr const char* kShowLibraryMasterView = "ShowLibraryMasterView";
inline constexpr const char* kHideLibraryMasterView = "HideLibraryMasterView";
inline constexpr const char* kResignSearchBar = "RESIGNSEARCHBAR";
inline constexpr const char* kCollectionReloadLayout = "collectionreloadLayout";
inline constexpr const char* kStopViewVideo = "stopViewVideo";

using FileList = RecordList<kalvoria_library_files_Entity>;
// "showStatus" (1 my materials, 0 all files), "tag" (the chosen category, -1 for all) and
// "ishide" (1 while the category panel is hidden).
using Collection = std::map<std::string, int>;

}
