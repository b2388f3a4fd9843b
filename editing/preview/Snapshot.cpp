#include "editing/preview/Snapshot.h"

#include <QImage>
#include <filesystem>

#include "UnitTools.h"

std::string SaveSnapshot(const TBitmap& picture, const std::string& folder) {
    if (picture.Width <= 0 || picture.Height <= 0 || picture.PixelDepth != 24) return {};
    const QImage image(picture.Pixels.data(), picture.Width, picture.Height, picture.Stride,
                       QImage::Format_BGR888);
    std::string path;
    // A name that happens to exist is drawn again rather than overwritten; a folder that
    // cannot be searched leaves the save to fail.
    std::error_code unsearchable;
    do {
        path = (std::filesystem::path(folder) / (TPFTools::RandomLetters16() + ".jpg")).string();
    } while (std::filesystem::exists(path, unsearchable));
    return image.save(QString::fromStdString(path), "JPEG", 90) ? path : std::string();
}
