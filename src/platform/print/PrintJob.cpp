/*
 * Sends a finished PDF to a CUPS queue and reads back what the print system recorded for the job.
 * submitPdf checks the job's fields and builds the job options in an Options list. It then opens a
 * ServerConnection and uses that one connection first to confirm that the printer exists and then
 * to submit the file. jobAttributes opens its own connection and sends a Get-Job-Attributes
 * request. Each failure throws PrintError carrying the libcups message.
 */
#include "PrintJob.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <cmath>

namespace print {

namespace {

// Owns a libcups option array; add passes the count and the array's address so that libcups can
// grow the array, and the returned count must be kept for the destructor.
struct Options {
    int count = 0;
    cups_option_t* list = nullptr;

    ~Options() { cupsFreeOptions(count, list); }
    void add(const QString& name, const QString& value) {
        count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), count, &list);
    }
};

QString cupsMessage() {
    return QString::fromUtf8(cupsLastErrorString());
}

// A connection of its own to the print server the client library is set to: an unreachable server
// is then reported as such, not as a missing printer.
class ServerConnection {
public:
    // what: the start of the message when the server cannot be reached.
    explicit ServerConnection(const QString& what)
        : m_http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                              nullptr)) {
        // A server given as a path (starting with '/') is a local socket and has no port;
        // otherwise the address shows host and IPP port, e.g. "localhost:631".
        if (!m_http) {
            const QString server = QString::fromUtf8(cupsServer());
            const QString address =
                server.startsWith('/') ? server : server + ":" + QString::number(ippPort());
            throw PrintError(QString("%1：無法連線到列印服務 %2（%3）").arg(what, address, cupsMessage()));
        }
    }
    ~ServerConnection() { httpClose(m_http); }
    // Copying is deleted because the destructor closes the handle.
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    http_t* http() const { return m_http; }

private:
    http_t* m_http;
};

} // namespace

// Example: 203.2 x 88.9 mm becomes 20320 x 8890. A zero or negative size, or no media found, gives
// an empty name, which submitPdf reports as a bad paper size.
QString mediaName(const QSizeF& sizeMm) {
    // libcups measures media in hundredths of a millimetre.
    const int width = int(std::lround(sizeMm.width() * 100));
    const int height = int(std::lround(sizeMm.height() * 100));
    if (width <= 0 || height <= 0)
        return {};
    pwg_media_t* media = pwgMediaForSize(width, height);
    return media ? QString::fromUtf8(media->pwg) : QString();
}

int submitPdf(const PrintJob& job) {
    const QString printer = job.printer.trimmed();
    if (printer.isEmpty())
        throw PrintError("沒有可以使用的印表機");
    // The checks run in the order printer, file, media, copies, so the first bad field is the one
    // reported.
    const QFileInfo file(job.pdfFile);
    if (!file.isFile())
        throw PrintError(QString("找不到要列印的檔案：%1").arg(job.pdfFile));
    const QString media = mediaName(job.pageSizeMm);
    if (media.isEmpty())
        throw PrintError(
            QString("紙張大小不正確：%1 x %2 mm").arg(job.pageSizeMm.width()).arg(job.pageSizeMm.height()));
    if (job.copies < 1)
        throw PrintError(QString("列印份數不正確：%1").arg(job.copies));

    Options options;
    // cupsAddOption replaces an option already in the list, so a moreOptions entry with the same
    // name as an option set here overrides it.
    options.add("media", media);
    options.add("print-scaling", "none");
    options.add("copies", QString::number(job.copies));
    if (!job.bin.isAutomatic())
        options.add(job.bin.option, job.bin.choice);
    for (const auto& [name, value] : job.moreOptions)
        options.add(name, value);

    const QString failure = QString("印表機「%1」無法列印").arg(printer);
    const ServerConnection server(failure);
    // Asking for the printer first gives the print system's own reason when it does not exist;
    // the job request alone reports a missing printer as a missing file.
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(server.http(), name.constData(), nullptr);
    if (!dest)
        throw PrintError(failure + "：" + cupsMessage());
    // Only the existence check is needed; the destination record is freed at once.
    cupsFreeDests(1, dest);

    const QString title = job.title.isEmpty() ? file.fileName() : job.title;
    // cupsPrintFile2 returns the new job id and 0 on failure, hence the check below. The path goes
    // through QFile::encodeName so that non-ASCII file names reach libcups in the file system's
    // encoding.
    const int id = cupsPrintFile2(server.http(), name.constData(),
                                  QFile::encodeName(file.absoluteFilePath()).constData(),
                                  title.toUtf8().constData(), options.count, options.list);
    if (id <= 0)
        throw PrintError(failure + "：" + cupsMessage());
    return id;
}

QMap<QString, QString> jobAttributes(int jobId) {
    const QString failure = QString("無法讀取列印工作 %1").arg(jobId);
    const ServerConnection server(failure);
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(server.http(), request, "/");
    // Status codes up to successful-ok-conflicting-attributes count as success; anything higher,
    // or no response at all, is an error.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        throw PrintError(failure + "：" + cupsMessage());
    }
    QMap<QString, QString> values;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !ippGetName(a))
            continue;
        // The first call, with no buffer, returns the text length; the buffer gets one more byte
        // for the terminating NUL, which truncate then drops.
        const size_t length = ippAttributeString(a, nullptr, 0);
        QByteArray text(qsizetype(length) + 1, '\0');
        ippAttributeString(a, text.data(), size_t(text.size()));
        text.truncate(qsizetype(length));
        values.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(text));
    }
    ippDelete(response);
    return values;
}

} // namespace print
