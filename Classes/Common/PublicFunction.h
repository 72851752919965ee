#pragma once

#include "Classes/Common/ServerInfo.h"

#include "Platform/Graphics/EdgeInsets.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gfx {
class Image;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class View;
}

// Class-level helpers that every subsystem uses (never instantiated): where each client's files
// lie and under which addresses the file server offers them, the server settings, display
// formatting of money, counts and dates, the MD5 digest and the device's identity.
//
// Rules:
// - All of a client's files live in Documents/<client folder>, the folder named by the signed-in
//   client id in lower case (CurrentSession). A client id that is not one plain path component
//   names no folder: the path operations then answer nothing and create, open or delete nothing.
// - A file name that is not one plain path component names no file either; callers treat that as
//   a missing file.
// - File types 1-8 name a kind of file, its local folder and its file-server folder:
//   1 product images, 2 catalogue images, 3 icons, 4 library covers, 5 PDF, 6 video,
//   7 presentations and other documents; 8 the skin archive, the one file of that name
//   ("SkinImages.zip") directly in the client folder. Any other type, and type 8 with another
//   name, names no file, so that a download can never replace or delete the database or the
//   client folder's other entries.
// - The path operations may be called from worker threads; everything else runs on the main thread.
class PublicFunction {
public:
    enum FileType { ProductImage = 1, CatalogImage = 2, ConfigImage = 3, LibraryCover = 4,
                    PdfDocument = 5, VideoDocument = 6, KeynoteDocument = 7, SkinArchive = 8 };
    static constexpr const char* kSkinArchiveName = "SkinImages.zip";

    // Paths and files
    static std::optional<std::filesystem::path> clientFolder();
    static std::optional<std::filesystem::path> filePathWithName(std::string_view name, int fileType);
    static std::string localFolderOfType(int fileType);
    static std::string serverFolderOfType(int fileType);
    static std::string placeholderOfType(int fileType);
    static int getFileType(std::string_view libraryType);
    // Creates Documents/<relative path> with its parents unless something is there; a path that
    // is absolute or holds a component that is not plain is refused. Errors are ignored.
    static void createDirectoryifNeed(std::string_view relativePath);
    static bool safeSizeOfPath(const std::filesystem::path& path);
    static std::uint64_t getMaxSizeForDevice();
    static std::uint64_t getMaxSizeForDevice(std::string_view machine);
    // The image of that name in the folder of the type (types 5-7 look for the document's cover in
    // the covers folder), else the bundle placeholder of the type.
    static std::shared_ptr<gfx::Image> getLocalImage(std::string_view name, int fileType);
    // Makes a thumbnail of at most 160 x 110 beside a product image, once per thumbnail name.
    static void createImgThumbWithImgName(std::string_view imageName, std::string_view thumbName, int fileType);
    static void changeAllClientFolderToLower();
    static void clearUserDefault();

    // Server settings and addresses
    static ServerInfo GetServer();
    static void resetUserSetting();
    static std::string defaultServerHost();
    static std::optional<std::string> fileURLWithName(const std::optional<std::string>& name, int fileType);
    static std::string editUserUrl();
    static std::string forgetPassWordUrl();

    // Formatting and values
    static std::string flagWithCurrency(std::string_view currency);
    static std::string intFormate(std::int32_t value);
    static std::string doubleFormate(double value);
    // The text with every occurrence of the tag removed; an empty tag leaves the text unchanged.
    static std::string stringRemoveTag(std::string_view text, std::string_view tag);
    static std::string currentTime();
    static double currentTimeInterval();
    // "yyyy-MM-dd HH:mm:ss" written in getFormateString(); "" for no text, nothing when the text
    // does not parse.
    static std::optional<std::string> formatDate(const std::optional<std::string>& text);
    static std::string getFormateString();
    static std::string encryptMD5(std::string_view text);
    static std::string getDeviceUDID();
    static float getDeviceVersion();
    static std::string getPreferredLanguage();

    // Skinned button styles: white bold 15-point centred title over a stretchable skin image.
    static void initializeToButtonHeight30(ui::Button& button);
    static void initializeToButtonHeight34(ui::Button& button);
    static void initializeToBackButtonHeight34(ui::Button& button);
    static void initializeToForwardButtonHeight34(ui::Button& button);
    static std::shared_ptr<gfx::Image> resizeImage(const std::shared_ptr<gfx::Image>& image, gfx::EdgeInsets insets);
    // Replaces the view's subviews by the image, shrunk to fit the view and centred; never enlarged.
    static void ImageViewSetImg(const std::shared_ptr<ui::View>& view, const std::shared_ptr<gfx::Image>& image);
    static void addDeletionLineToLabel(ui::Label& label);
    static void removeDeletionLineFromLabel(ui::Label& label);
    static void showDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);
    static void hideDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);

    // Percent-encodes every byte but the unreserved characters of RFC 3986.
    static std::string percentEncode(std::string_view text);
};
