#include "app/batch/batch_inputs.h"

#include "app/batch/visible_file_name.h"
#include "export/export_error.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace monit12 {

namespace {

bool isDataFileName(const QByteArray &name)
{
    return name.endsWith(".TXT") || name.endsWith(".txt");
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString entryProblem(const QByteArray &path)
{
    struct stat target
    {
    };
    if (stat(path.constData(), &target) != 0) {
        const int error = errno;
        struct stat link
        {
        };
        if (lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("È un collegamento simbolico che non porta a nessun file.");
        return QStringLiteral("Impossibile esaminare il file: %1.").arg(systemReason(error));
    }
    if (S_ISREG(target.st_mode))
        return {};
    if (S_ISFIFO(target.st_mode))
        return QStringLiteral("Non è un file di dati ma una FIFO (named pipe).");
    if (S_ISSOCK(target.st_mode))
        return QStringLiteral("Non è un file di dati ma un socket.");
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return QStringLiteral("Non è un file di dati ma un dispositivo.");
    if (S_ISDIR(target.st_mode))
        return QStringLiteral("Non è un file di dati ma una cartella.");
    return QStringLiteral("Non è un file di dati.");
}

namespace {

struct Found
{
    QByteArray relative; // the path below the input folder, as bytes
    QString problem;
};

// A path the system cannot take whole: it is longer than PATH_MAX allows.
QString tooLongText(qsizetype length)
{
    return QStringLiteral("il percorso è lungo %1 byte: il sistema ne consente al massimo %2")
        .arg(length)
        .arg(PATH_MAX - 1);
}

QString unreadableFolderText(const QString &reason)
{
    return QStringLiteral("Impossibile leggere la cartella: %1.").arg(reason);
}

struct FolderEntry
{
    QByteArray name;
    bool folder = false; // a folder, or a link to one
    bool link = false;
    std::pair<dev_t, ino_t> id {};
};

// Walks the folders below the input folder, each real folder once (a link back up ends there).
// A folder is read whole and closed before its subfolders are, so that one descriptor is open at
// a time however deep the tree; real folders are walked before links, so that a folder reached
// both ways is listed by its real path, and links in name order whatever the folder's order.
class FolderWalk
{
public:
    explicit FolderWalk(QByteArray root)
        : m_root(std::move(root))
    {
    }

    std::vector<Found> run()
    {
        struct stat rootStat
        {
        };
        if (stat(m_root.constData(), &rootStat) == 0)
            m_seen.insert({ rootStat.st_dev, rootStat.st_ino });
        walk({});
        while (!m_links.empty()) {
            const QByteArray link = *m_links.begin();
            m_links.erase(m_links.begin());
            struct stat target
            {
            };
            if (stat(pathOf(link).constData(), &target) == 0
                && m_seen.insert({ target.st_dev, target.st_ino }).second)
                walk(link);
        }
        return std::move(m_found);
    }

private:
    QByteArray pathOf(const QByteArray &relative) const
    {
        return relative.isEmpty() ? m_root : m_root + '/' + relative;
    }

    // The folder's entries; false, with the reason listed, when it cannot be read.
    bool read(const QByteArray &relative, std::vector<FolderEntry> &entries)
    {
        const QByteArray path = pathOf(relative);
        if (path.size() >= PATH_MAX) {
            m_found.push_back({ relative, unreadableFolderText(tooLongText(path.size())) });
            return false;
        }
        const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(path.constData()), closedir);
        if (!dir) {
            m_found.push_back({ relative, unreadableFolderText(systemReason(errno)) });
            return false;
        }
        while (const dirent *entry = readdir(dir.get())) {
            FolderEntry found { QByteArray(entry->d_name) };
            if (found.name == "." || found.name == "..")
                continue;
            // Relative to the open folder: a path too long to name still says what it is.
            struct stat target
            {
            };
            if (fstatat(dirfd(dir.get()), entry->d_name, &target, 0) == 0
                && S_ISDIR(target.st_mode)) {
                found.folder = true;
                found.id = { target.st_dev, target.st_ino };
                struct stat link
                {
                };
                found.link
                    = fstatat(dirfd(dir.get()), entry->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISLNK(link.st_mode);
            }
            entries.push_back(std::move(found));
        }
        return true;
    }

    void walk(const QByteArray &relative)
    {
        std::vector<FolderEntry> entries;
        if (!read(relative, entries))
            return;
        for (const FolderEntry &entry : entries) {
            const QByteArray child = relative.isEmpty() ? entry.name : relative + '/' + entry.name;
            if (entry.link) {
                m_links.insert(child);
            } else if (entry.folder) {
                if (m_seen.insert(entry.id).second)
                    walk(child);
            } else if (isDataFileName(entry.name)) {
                const QByteArray path = pathOf(child);
                m_found.push_back({ child,
                    path.size() >= PATH_MAX ? QStringLiteral("Impossibile leggere il file: %1.")
                                                  .arg(tooLongText(path.size()))
                                            : entryProblem(path) });
            }
        }
    }

    QByteArray m_root;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::set<QByteArray> m_links; // links to folders not yet walked, in name order
    std::vector<Found> m_found;
};

// "KESTRAVO.TXT" -> "KESTRAVO.pdf" (or "KESTRAVO" for PNG sheets); folders are kept.
QString batchOutputName(const QString &fileName, BatchFormat format)
{
    const QString stem = fileName.chopped(4);
    return stem + QLatin1String(outputFormat(format).batchSuffix);
}

} // namespace

std::vector<BatchInput> listBatchInputs(
    const QString &inDir, const QString &outDir, BatchFormat format)
{
    std::vector<Found> found = FolderWalk(QByteArray::fromStdString(localPath(inDir))).run();
    std::sort(found.begin(), found.end(),
        [](const Found &a, const Found &b) { return a.relative < b.relative; });

    std::vector<BatchInput> inputs;
    QHash<QString, QString> writer; // output name -> the file that writes it
    for (const Found &entry : found) {
        BatchInput input;
        input.fileName = visibleFileName(entry.relative);
        input.refusal = entry.problem;
        const bool folder = !isDataFileName(entry.relative);
        if (!fileNameRoundTrips(entry.relative)) {
            // Neither the file nor its output can be named through the program's texts.
            input.refusal
                = QStringLiteral("Il nome non è valido nella codifica dei caratteri del sistema.");
            inputs.push_back(input);
            continue;
        }
        const QString relative = QFile::decodeName(entry.relative);
        input.inputPath = QDir(inDir).filePath(relative);
        if (folder) {
            inputs.push_back(input);
            continue;
        }
        input.outputName = batchOutputName(relative, format);
        input.outputPath = QDir(outDir).filePath(input.outputName);
        // A file that gets no statement anyway claims no output place.
        if (input.refusal.isEmpty()) {
            const auto earlier = writer.constFind(input.outputName);
            if (earlier != writer.constEnd()) {
                input.refusal
                    = QStringLiteral("Il prospetto andrebbe in %1, che è già quello di %2.")
                          .arg(input.outputName, *earlier);
                input.clash = true;
            } else {
                writer.insert(input.outputName, input.fileName);
            }
        }
        inputs.push_back(input);
    }
    return inputs;
}

} // namespace monit12
