/*
 * Creates directories and files with owner-only modes and brings existing ones down to them. All
 * three functions end in narrow, which changes a path only when its type matches and its mode
 * grants something to the group or others.
 */
#include "platform/private_files.h"

#include "platform/console.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t GroupAndOthers = S_IRWXG | S_IRWXO;

// Only a directory is narrowed to a directory's mode, only a plain file to a file's.
void narrow(const QByteArray &path, mode_t mode, bool directory)
{
    struct stat status = {};
    // A missing path fails stat and is passed over silently. Mode 0644 masked with 0077 leaves
    // 0044, so chmod runs; 0600 leaves 0 and nothing is done.
    if (::stat(path.constData(), &status) != 0 || (status.st_mode & GroupAndOthers) == 0)
        return;
    if (directory ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return;
    if (::chmod(path.constData(), mode) != 0)
        printToConsole("Cannot make " + path.toStdString() + " private: " + std::strerror(errno));
}

} // namespace

void PrivateFiles::makeDirectory(const QString &directory)
{
    const QByteArray path = QFile::encodeName(directory);
    if (!QDir(directory).exists()) {
        // Parents made on the way get the same mode.
        const mode_t before = ::umask(0077);
        QDir().mkpath(directory);
        ::umask(before);
    }
    narrow(path, S_IRWXU, true);
}

void PrivateFiles::makeFile(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    // Without O_TRUNC an existing file keeps its content. The mode given here applies only to a
    // newly created file, so narrow still has to follow.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0)
        ::close(descriptor);
    narrow(path, S_IRUSR | S_IWUSR, false);
}

void PrivateFiles::narrowFile(const QString &file)
{
    narrow(QFile::encodeName(file), S_IRUSR | S_IWUSR, false);
}
