#include "io/document_file.h"

#include <QFile>
#include <QSaveFile>

namespace tavisk {

FileBytes ReadWholeFile(const QString& path) {
    FileBytes result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = file.errorString();
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(file.size()));
    const qint64 got = file.read(result.bytes.data(), file.size());
    if (got >= 0) {
        result.bytes.resize(static_cast<std::size_t>(got));
        // Files of the system's special folders report a length of 0, and a file may grow while
        // it is read: take whatever follows the reported length too.
        const QByteArray rest = file.readAll();
        result.bytes.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    }
    if (got < 0 || file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.failure = file.errorString();
    }
    return result;
}

QString WriteFileAtomically(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace tavisk
