#pragma once
// Pictures of printed forms, loaded once per file and kept for the life of the program. Drawing the
// same QImage on every page lets the PDF writer store the picture once for the whole document.
// For the user-interface thread (the cache is not locked).

#include <QImage>
#include <QString>

namespace report {

// The picture in `file`. A file that changed on disk since it was loaded is loaded again. A null
// image when the file is missing or unreadable; `error` then says so, naming the file.
QImage cachedImage(const QString& file, QString* error = nullptr);

// Forgets every loaded picture.
void clearImageCache();

} // namespace report
