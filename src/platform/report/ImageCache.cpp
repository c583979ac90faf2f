/*
 * Keeps decoded pictures in one process-wide hash keyed by absolute path, together with the file's
 * modification time and size when it was read; a lookup reuses an entry only while both still
 * match.
 */
#include "ImageCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace report {

namespace {

struct CachedImage {
    QImage image;
    QDateTime modified;
    // -1 until a read succeeds.
    qint64 size = -1;
};

QHash<QString, CachedImage>& cache() {
    static QHash<QString, CachedImage> images;
    return images;
}

} // namespace

QImage cachedImage(const QString& file, QString* error) {
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile()) {
        if (error)
            *error = QString("找不到圖檔 %1").arg(file);
        return {};
    }
    const QString key = info.absoluteFilePath();
    auto found = cache().find(key);
    if (found != cache().end() && found->modified == info.lastModified() && found->size == info.size())
        return found->image;

    QImageReader reader(key);
    QImage image = reader.read();
    if (image.isNull()) {
        // A file that can no longer be read loses its old entry, so it is not served from the
        // cache later.
        cache().remove(key);
        if (error)
            *error = QString("無法讀取圖檔 %1：%2").arg(file, reader.errorString());
        return {};
    }
    cache().insert(key, CachedImage{image, info.lastModified(), info.size()});
    return image;
}

void clearImageCache() {
    cache().clear();
}

} // namespace report
