// libFuzzer driver for the sheet readers: the first byte chooses the reader (.xlsx, .xls, tab
// text, comma text), the rest is the file. Any input may be refused with quillon::InputError; a
// crash, a sanitizer report, a hang or memory beyond the limit is a failure.

#include "platform/base/Error.h"
#include "platform/sheet/Sheet.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

QString scratchFile(const char* ext) {
    return QString("/tmp/fuzz_sheet_%1.%2").arg(getpid()).arg(QString::fromLatin1(ext));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    zipfile::Limits limits;
    limits.maxMemberBytes = 8 * 1024 * 1024;
    limits.maxTotalBytes = 16 * 1024 * 1024;
    try {
        switch (data[0] % 4) {
        case 0: {
            const QString path = scratchFile("xlsx");
            if (writeFile(path, bytes))
                (void)sheet::readXlsx(path, 1 + (size % 2), limits);
            break;
        }
        case 1: {
            const QString path = scratchFile("xls");
            if (writeFile(path, bytes))
                (void)sheet::readXls(path, 1);
            break;
        }
        case 2:
            (void)sheet::readTextBytes(bytes, '\t', "fuzz.txt");
            break;
        default:
            (void)sheet::readTextBytes(bytes, ',', "fuzz.csv");
            break;
        }
    } catch (const quillon::Error&) {
        // Refused: fine.
    }
    return 0;
}
