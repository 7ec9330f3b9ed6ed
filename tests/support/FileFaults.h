#pragma once

// Real file-system faults for the tests of writers: a small disk that fills up, a folder
// without a write right that holds for root too, and an immutable folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// A tmpfs of the given size mounted on a temporary folder for the object's life, read-only
// when asked. Mounting needs root (or CAP_SYS_ADMIN): error() says why it is not there.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes, bool readOnly = false)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (!m_dir.isValid())
            m_error = QStringLiteral("no temporary folder");
        else if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                         options.constData()) != 0)
            m_error =
                QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        else
            m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

// Root passes every folder's mode bits. The calling thread (the test's) gives up that override
// for good, so a folder without a write right refuses it as it refuses a user of the plant.
// Other rights (mounting) stay.
inline bool giveUpRootFileOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[0].effective &= ~(1u << cap);
        data[0].permitted &= ~(1u << cap);
        data[0].inheritable &= ~(1u << cap);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Sets or clears a folder's immutable flag (chattr +i): nobody, root included, may create a
// file in it. Needs root (CAP_LINUX_IMMUTABLE) and a file system that keeps the flag; false
// otherwise.
inline bool setImmutable(const QString& folder, bool immutable)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
