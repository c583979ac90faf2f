/*
 * Opens an archive through libzip with a consistency check. Members are inflated in 64 KiB pieces,
 * and the bytes are counted against the Limits before each piece reaches the caller. m_total is
 * shared by every stream and read call on the same reader, so the total limit covers all members
 * read from it. Each libzip failure becomes a quillon::InputError that carries libzip's own
 * message.
 */
#include "ZipReader.h"

#include "platform/base/Error.h"

#include <QFile>
#include <zip.h>

namespace zipfile {

namespace {

// Builds a libzip error from the code only to get its message; zip_error_fini releases what
// zip_error_init set up.
QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipReader::ZipReader(const QString& path, const Limits& limits) : m_path(path), m_limits(limits) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        // A missing or unreadable file gets the cannot-open message. Any other code is reported as
        // a damaged or non-workbook file.
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw quillon::InputError(QString("無法開啟檔案 %1：%2").arg(path, zipErrorText(code)));
        throw quillon::InputError(QString("檔案 %1 已損壞或不是活頁簿：%2").arg(path, zipErrorText(code)));
    }
}

ZipReader::~ZipReader() {
    if (m_zip)
        zip_discard(m_zip);
}

QStringList ZipReader::names() const {
    QStringList list;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            list << QString::fromUtf8(name);
    return list;
}

bool ZipReader::contains(const QString& name) const {
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

void ZipReader::stream(const QString& name, const std::function<bool(const QByteArray&)>& sink) {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        throw quillon::InputError(QString("檔案 %1 已損壞：缺少 %2").arg(m_path, name));
    zip_stat_t st;
    zip_stat_init(&st);
    const bool haveStat = zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0;
    // The stored size is used only by the ratio check. When libzip reports no compressed size it
    // is 0, which the check treats as one stored byte.
    const qint64 stored = haveStat && (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw quillon::InputError(QString("檔案 %1 已損壞：無法讀取 %2（%3）")
                                      .arg(m_path, name, QString::fromLocal8Bit(zip_strerror(m_zip))));
    qint64 inflated = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    try {
        for (;;) {
            const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
            if (got < 0)
                throw quillon::InputError(
                    QString("檔案 %1 已損壞：無法讀取 %2（%3）")
                        .arg(m_path, name, QString::fromLocal8Bit(zip_file_strerror(file))));
            if (got == 0)
                break;
            inflated += got;
            m_total += got;
            // Checked after counting and before the piece reaches sink, so a piece that crosses a
            // limit is never delivered. The message shows the smaller limit in MiB, which is 256
            // with the defaults.
            if (inflated > m_limits.maxMemberBytes || m_total > m_limits.maxTotalBytes)
                throw quillon::InputError(
                    QString("檔案 %1 的 %2 解開後太大（超過 %3 MB），不予讀取")
                        .arg(m_path, name)
                        .arg(std::min(m_limits.maxMemberBytes, m_limits.maxTotalBytes) / (1024 * 1024)));
            // With the defaults, a member stored in 10,000 bytes may inflate to 200 × 10,000 =
            // 2,000,000 bytes; one more byte is refused. Nothing under 1 MiB inflated is refused
            // for its ratio.
            if (inflated > m_limits.ratioFloorBytes &&
                inflated > m_limits.maxRatio * std::max<qint64>(stored, 1))
                throw quillon::InputError(
                    QString("檔案 %1 的 %2 壓縮比異常（可能是壓縮炸彈），不予讀取").arg(m_path, name));
            // A false from sink stops reading; the bytes counted so far stay in m_total.
            if (!sink(QByteArray(chunk.constData(), int(got))))
                break;
        }
    } catch (...) {
        zip_fclose(file);
        throw;
    }
    zip_fclose(file);
}

QByteArray ZipReader::read(const QString& name) {
    QByteArray all;
    stream(name, [&all](const QByteArray& piece) {
        all += piece;
        return true;
    });
    return all;
}

} // namespace zipfile
