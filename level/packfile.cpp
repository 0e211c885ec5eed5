// SPDX-License-Identifier: MIT
#include "packfile.h"

#include "levelfile.h"
#include "levelfolder.h"
#include "plainopen.h"
#include "safefile.h"
#include "recordrun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace brumlo {

namespace {

// A fixed time for every entry, so that the same pack gives the same bytes: 2000-01-01 00:00 UTC.
constexpr time_t EntryTime = 946684800;

// Both kinds: a level and its run, and at most the manifest beside them.
constexpr int MaxEntries = 2 * MaxLevelNumber + 1;

// libarchive handles are plain pointers with their own free functions. Held in a unique_ptr with
// this deleter, a reader is freed on every early return of the read path.
struct ArchiveFree
{
    void operator()(archive *a) const { archive_read_free(a); }
};
// Readers and writers share the type archive, so the deleter is what tells the two kinds of
// unique_ptr apart.
struct ArchiveWriteFree
{
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree
{
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// What number holds depends on the kind: for a broken bound it is the limit, for NewerFormat and
// TooManyLevels the value the manifest gave.
PackProblem problem(PackProblem::Kind kind, const QString &name = {}, const QString &detail = {}, qint64 number = 0)
{
    PackProblem p;
    p.kind = kind;
    p.name = name;
    p.detail = detail;
    p.number = number;
    return p;
}

PackRead refused(const PackProblem &p)
{
    PackRead read;
    read.problem = p;
    return read;
}

// libarchive returns a null text when it has recorded no error, which becomes an empty string
// here.
QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QString();
}

// The number N of "LevelN" (no leading zero), else 0. Numbers past 999 are taken too, so that a pack of
// too many levels is refused as that, not for a strange name.
int levelNumberOf(const QString &name)
{
    // One to four digits, the first not zero: "Level12" gives 12 and "Level1234" gives 1234, while
    // "Level012" and "Level12345" give 0. Zero can stand for "not a level" because no accepted
    // name yields it.
    static const QRegularExpression pattern(QStringLiteral("^Level([1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int runNumberOf(const QString &name)
{
    if (!name.endsWith(QLatin1String(".run")))
        return 0;
    // Drops the four characters of ".run" and leaves the rest to the level rule: "Level7.run"
    // gives 7, "Level07.run" gives 0.
    return levelNumberOf(name.chopped(4));
}

// For a title or an author: not blank, within the length bound, and on a single line, since line
// feeds and tabs are control characters and the two Unicode separators are named besides.
bool isPlainText(const QString &text)
{
    if (text.trimmed().isEmpty() || text.size() > MaxPackTextLength)
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// The archive's files sorted by kind and keyed by level number, so the order of the entries in the
// archive does not matter. fromEntries takes out what the manifest names, and what is left over is
// then refused.
struct Entries
{
    QByteArray manifest;
    // Tells a missing manifest from an empty one: the first is NoManifest, the second fails as
    // JSON and is ManifestDamaged.
    bool hasManifest = false;
    QHash<int, QByteArray> levels;
    QHash<int, QByteArray> runs;
};

// Every entry read into memory, each bound kept as the bytes arrive.
PackProblem readEntries(archive *a, qint64 packSize, Entries &entries)
{
    QSet<QString> seen;
    qint64 unpacked = 0;
    // The ratio is held against the size of the whole pack, not of one entry. An empty pack counts
    // as one byte, so the limit is never zero.
    const qint64 ratioLimit = qMax<qint64>(packSize, 1) * MaxCompressionRatio;
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A warning still leaves a usable header, so reading goes on. Any other status ends it:
        // before the first accepted entry the data is called no archive at all, after it a damaged
        // one.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            return problem(seen.isEmpty() ? PackProblem::NotAnArchive : PackProblem::Damaged, QString(),
                           archiveError(a));
        }
        const char *rawName = archive_entry_pathname(entry);
        const QByteArray name8 = rawName ? QByteArray(rawName) : QByteArray();
        const QString name = QString::fromUtf8(name8);
        // Checked before the entry is looked at, so the entry that would exceed the bound is
        // refused whatever its name.
        if (seen.size() >= MaxEntries)
            return problem(PackProblem::TooManyEntries, {}, {}, MaxEntries);
        // A backslash counts as a separator too, so "a\Level1" is seen as a path on every system.
        // The dot check comes first: "../Level1" is reported as DotEntry, not as FolderEntry.
        const QList<QByteArray> parts = QByteArray(name8).replace('\\', '/').split('/');
        if (parts.contains(".") || parts.contains(".."))
            return problem(PackProblem::DotEntry, name);
        // A trailing slash also gives two parts, the second one empty, so "Level1/" is refused
        // here. An entry without a name is reported the same way.
        if (parts.size() > 1 || name8.isEmpty())
            return problem(PackProblem::FolderEntry, name);
        // Links are tested before the file type, since a hard link can carry the type of a regular
        // file.
        if (archive_entry_hardlink(entry) || archive_entry_filetype(entry) == AE_IFLNK || archive_entry_symlink(entry))
            return problem(PackProblem::LinkEntry, name);
        if (archive_entry_filetype(entry) == AE_IFDIR)
            return problem(PackProblem::FolderEntry, name);
        if (archive_entry_filetype(entry) != AE_IFREG)
            return problem(PackProblem::SpecialEntry, name);
        const bool isManifest = name == QLatin1String(ManifestName);
        const int level = levelNumberOf(name);
        const int run = runNumberOf(name);
        if (!isManifest && level == 0 && run == 0)
            return problem(PackProblem::UnexpectedEntry, name);
        if (seen.contains(name))
            return problem(PackProblem::DuplicateEntry, name);
        seen.insert(name);

        // At most one of the three is set by now, so an entry that is neither the manifest nor a
        // level is a run.
        const qint64 limit = isManifest ? MaxManifestBytes : level ? MaxPackedLevelBytes : MaxRunBytes;
        // Refuses early on the size the archive declares. That size may be absent or untrue, so
        // the loop below counts the real bytes against the same limit.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limit)
            return problem(PackProblem::EntryTooLarge, name, {}, limit);
        QByteArray bytes;
        char buffer[16384];
        for (;;) {
            const la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
            if (got < 0)
                return problem(PackProblem::Damaged, name, archiveError(a));
            if (got == 0)
                break;
            // Counts across all entries, so many small files cannot add up past the total. The
            // three bounds are tested before the append, so a block that breaks one is never
            // stored.
            unpacked += got;
            if (unpacked > ratioLimit)
                return problem(PackProblem::RatioTooHigh, name, {}, MaxCompressionRatio);
            if (unpacked > MaxUnpackedBytes)
                return problem(PackProblem::UnpackedTooLarge, {}, {}, MaxUnpackedBytes);
            if (bytes.size() + got > limit)
                return problem(PackProblem::EntryTooLarge, name, {}, limit);
            bytes.append(buffer, got);
        }
        if (isManifest) {
            entries.manifest = bytes;
            entries.hasManifest = true;
        } else if (level) {
            entries.levels.insert(level, bytes);
        } else {
            entries.runs.insert(run, bytes);
        }
    }
    return {};
}

// A field that is missing or not a string reads as empty. The callers rely on this: an empty text
// fails their check or matches no digest or file name.
QString jsonText(const QJsonObject &object, const char *field)
{
    const QJsonValue value = object.value(QLatin1String(field));
    return value.isString() ? value.toString() : QString();
}

// Checks the manifest against the files and builds the pack as it goes. The pack is handed over
// only at the end, so a refusal never carries half of one. Level bytes are moved out of entries
// with take(), which is why entries is not const.
PackRead fromEntries(Entries &entries)
{
    if (!entries.hasManifest)
        return refused(problem(PackProblem::NoManifest));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(entries.manifest, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refused(problem(PackProblem::ManifestDamaged, {}, parseError.errorString()));
    if (!document.isObject())
        return refused(problem(PackProblem::ManifestDamaged, {}, QStringLiteral("not an object")));
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(QLatin1String("format"));
    // toInt() gives 0 for a number that is not whole or does not fit an int, so 1.5 is compared
    // with 0 and refused. Zero and negative numbers fail the last test.
    if (!format.isDouble() || format.toDouble() != double(format.toInt()) || format.toInt() < 1)
        return refused(problem(PackProblem::ManifestDamaged, {}, QStringLiteral("format")));
    // Comes before the other fields are read, so a pack in a later format is reported as that and
    // not as damaged.
    if (format.toInt() > PackFormat)
        return refused(problem(PackProblem::NewerFormat, {}, {}, format.toInt()));

    Pack pack;
    PackManifest &manifest = pack.manifest;
    // The licence is checked ahead of the other fields: absent or blank is NoLicence, present but
    // not understood is BadLicence, with the text cut to the length bound for the message.
    manifest.licence = jsonText(root, "licence");
    if (manifest.licence.trimmed().isEmpty())
        return refused(problem(PackProblem::NoLicence));
    if (!isLicenceExpression(manifest.licence))
        return refused(problem(PackProblem::BadLicence, {}, manifest.licence.left(MaxPackTextLength)));
    manifest.id = jsonText(root, "id");
    if (!isPackId(manifest.id))
        return refused(problem(PackProblem::BadField, QStringLiteral("id")));
    manifest.title = jsonText(root, "title");
    if (!isPlainText(manifest.title))
        return refused(problem(PackProblem::BadField, QStringLiteral("title")));
    manifest.author = jsonText(root, "author");
    if (!isPlainText(manifest.author))
        return refused(problem(PackProblem::BadField, QStringLiteral("author")));
    manifest.version = jsonText(root, "version");
    if (!isPackVersion(manifest.version))
        return refused(problem(PackProblem::BadField, QStringLiteral("version")));

    const QJsonValue countValue = root.value(QLatin1String("levelCount"));
    // A value that is not an array becomes an empty list, which then fails the size comparison
    // below, since the count is at least 1.
    const QJsonArray list = root.value(QLatin1String("levels")).toArray();
    if (!countValue.isDouble() || countValue.toDouble() != double(qint64(countValue.toDouble())))
        return refused(problem(PackProblem::ManifestDamaged, {}, QStringLiteral("levelCount")));
    const qint64 count = qint64(countValue.toDouble());
    // Bounded before the loop, so number fits an int and the loop stays short whatever the
    // manifest claims.
    if (count > MaxLevelNumber)
        return refused(problem(PackProblem::TooManyLevels, {}, {}, count));
    if (count < 1)
        return refused(problem(PackProblem::NoLevels));
    if (list.size() != count)
        return refused(problem(PackProblem::ManifestDamaged, {}, QStringLiteral("levels")));

    for (int number = 1; number <= count; ++number) {
        const QString file = levelFileName(number);
        const QJsonObject item = list.at(number - 1).toObject();
        // The list must be in level order without gaps: the item at index 0 names level 1, the one
        // at index 1 level 2. The error text gives the index, counted from 0.
        if (jsonText(item, "file") != file)
            return refused(problem(PackProblem::ManifestDamaged, {}, QStringLiteral("levels[%1].file").arg(number - 1)));
        if (!entries.levels.contains(number))
            return refused(problem(PackProblem::LevelMissing, file));
        PackLevel level;
        level.title = jsonText(item, "title");
        // Taking the bytes out, not copying them, is what makes the leftover check after the loop
        // work.
        level.bytes = entries.levels.take(number);
        // The comparison is exact, and packDigest writes lower-case hex, so a digest in capitals
        // does not match. A missing digest is empty and does not match either.
        if (packDigest(level.bytes) != jsonText(item, "sha256").toLatin1())
            return refused(problem(PackProblem::DigestMismatch, file));
        const bool listsRun = item.contains(QLatin1String("run"));
        const QString runName = packRunName(number);
        // The manifest and the archive must agree both ways: a run listed without its file is
        // refused, and so is a run file the level does not list. A listed run must also carry the
        // name that belongs to this level number.
        if (listsRun != entries.runs.contains(number) || (listsRun && jsonText(item, "run") != runName))
            return refused(problem(PackProblem::RunWithoutEntry, runName));
        if (listsRun) {
            level.runBytes = entries.runs.take(number);
            if (packDigest(level.runBytes) != jsonText(item, "runSha256").toLatin1())
                return refused(problem(PackProblem::DigestMismatch, runName));
        }
        pack.levels.append(level);
    }
    // A level or a run past the count is something the manifest does not own up to.
    if (!entries.levels.isEmpty())
        return refused(problem(PackProblem::UnexpectedEntry, levelFileName(entries.levels.keys().first())));
    // When several runs are left over, the one named is whichever the hash gives first, as with
    // the levels above.
    if (!entries.runs.isEmpty())
        return refused(problem(PackProblem::RunWithoutEntry, packRunName(entries.runs.keys().first())));

    PackRead read;
    read.pack = std::move(pack);
    return read;
}

// The second half of both ways in, file and memory. All entries are read before the manifest is
// interpreted, so the manifest need not come first. packSize is the compressed size and feeds the
// ratio limit.
PackRead readArchive(archive *a, qint64 packSize)
{
    Entries entries;
    if (const PackProblem p = readEntries(a, packSize, entries); p.isProblem())
        return refused(p);
    return fromEntries(entries);
}

std::unique_ptr<archive, ArchiveFree> newReader()
{
    std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    // Zip alone, read through its central directory: no other format or filter is ever tried on a pack.
    archive_read_support_format_zip_seekable(a.get());
    return a;
}

// The write callback of libarchive: data is the QByteArray given to archive_write_open, and the
// returned length says that the whole block was taken.
la_ssize_t appendToBytes(archive *, void *data, const void *buffer, size_t length)
{
    static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

// Writes one regular file with fixed permissions and time, so nothing of the machine or the moment
// gets into the pack. The size has to be set before the header is written. Any status but
// ARCHIVE_OK, a warning included, counts as failure.
bool addEntry(archive *a, const QString &name, const QByteArray &bytes)
{
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), bytes.size());
    archive_entry_set_mtime(entry.get(), EntryTime, 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        return false;
    // An empty file has only a header. For others a short write is a failure as well, since the
    // count returned must equal the size.
    if (!bytes.isEmpty() && archive_write_data(a, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return false;
    return archive_write_finish_entry(a) == ARCHIVE_OK;
}

} // namespace

PackRead readPack(const QString &path)
{
    QFile file(path);
    // Anyone's pack may be read: everything in it is checked before it is used.
    if (const FileError error = openPlainForReading(file, LinkRule::PlayerOrFolderOwner, OwnerRule::Anyone);
        error.isError()) {
        PackProblem p = problem(PackProblem::NotOpened, path);
        p.error = error;
        return refused(p);
    }
    struct stat status {};
    // The size is asked of the open descriptor, not of the path, so it belongs to the very file
    // that is read below even if the path is replaced meanwhile.
    if (::fstat(file.handle(), &status) != 0) {
        PackProblem p = problem(PackProblem::NotOpened, path);
        p.error = FileError::make(FileErrorNumber::DeviceIo, path);
        return refused(p);
    }
    if (status.st_size > MaxPackBytes)
        return refused(problem(PackProblem::PackTooLarge, {}, {}, MaxPackBytes));
    // Declared after file and so destroyed before it: the reader works on the descriptor that file
    // owns and must not outlive it.
    std::unique_ptr<archive, ArchiveFree> a = newReader();
    if (archive_read_open_fd(a.get(), file.handle(), 16384) != ARCHIVE_OK)
        return refused(problem(PackProblem::NotAnArchive, {}, archiveError(a.get())));
    return readArchive(a.get(), status.st_size);
}

// The same checks as readPack for a pack already in memory. The reader uses bytes in place,
// without a copy, which holds because it is gone before the call returns.
PackRead readPackBytes(const QByteArray &bytes)
{
    if (bytes.size() > MaxPackBytes)
        return refused(problem(PackProblem::PackTooLarge, {}, {}, MaxPackBytes));
    std::unique_ptr<archive, ArchiveFree> a = newReader();
    if (archive_read_open_memory(a.get(), bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK)
        return refused(problem(PackProblem::NotAnArchive, {}, archiveError(a.get())));
    return readArchive(a.get(), bytes.size());
}

// Writes what readPack expects: the manifest first, then each level followed by its run. The
// values in pack are not checked here, so a caller with an unsuitable title or licence gets bytes
// that readPack refuses. On failure the result is empty and problemText, when given, holds the
// archive error.
QByteArray packFileBytes(const Pack &pack, QString *problemText)
{
    QJsonArray levels;
    for (qsizetype i = 0; i < pack.levels.size(); ++i) {
        const PackLevel &level = pack.levels.at(i);
        QJsonObject item;
        item.insert(QStringLiteral("file"), levelFileName(int(i + 1)));
        item.insert(QStringLiteral("title"), level.title);
        item.insert(QStringLiteral("sha256"), QString::fromLatin1(packDigest(level.bytes)));
        // Empty run bytes mean no run. The two fields are then left out here and the file is left
        // out below, which keeps to the reader's rule that both are there or neither is.
        if (!level.runBytes.isEmpty()) {
            item.insert(QStringLiteral("run"), packRunName(int(i + 1)));
            item.insert(QStringLiteral("runSha256"), QString::fromLatin1(packDigest(level.runBytes)));
        }
        levels.append(item);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), PackFormat);
    root.insert(QStringLiteral("id"), pack.manifest.id);
    root.insert(QStringLiteral("title"), pack.manifest.title);
    root.insert(QStringLiteral("author"), pack.manifest.author);
    root.insert(QStringLiteral("licence"), pack.manifest.licence);
    root.insert(QStringLiteral("version"), pack.manifest.version);
    root.insert(QStringLiteral("levelCount"), int(pack.levels.size()));
    root.insert(QStringLiteral("levels"), levels);

    // Declared before the writer so that it outlives it: the writer keeps a pointer to it and may
    // still write when it is closed or freed.
    QByteArray out;
    std::unique_ptr<archive, ArchiveWriteFree> a(archive_write_new());
    bool ok = archive_write_set_format_zip(a.get()) == ARCHIVE_OK
              && archive_write_set_options(a.get(), "zip:compression=deflate") == ARCHIVE_OK
              // No padding to a block size: the file ends where the archive does.
              && archive_write_set_bytes_per_block(a.get(), 0) == ARCHIVE_OK
              && archive_write_open(a.get(), &out, nullptr, appendToBytes, nullptr) == ARCHIVE_OK;
    ok = ok && addEntry(a.get(), QLatin1String(ManifestName), QJsonDocument(root).toJson(QJsonDocument::Indented));
    for (qsizetype i = 0; ok && i < pack.levels.size(); ++i) {
        const PackLevel &level = pack.levels.at(i);
        ok = addEntry(a.get(), levelFileName(int(i + 1)), level.bytes);
        if (ok && !level.runBytes.isEmpty())
            ok = addEntry(a.get(), packRunName(int(i + 1)), level.runBytes);
    }
    // Closing writes the zip's central directory, which newReader's format depends on, so out is
    // not a complete pack until this has succeeded.
    ok = ok && archive_write_close(a.get()) == ARCHIVE_OK;
    if (!ok) {
        if (problemText)
            *problemText = archiveError(a.get());
        return {};
    }
    return out;
}

namespace {

const QSet<QString> &licenceIds()
{
    // Built once, on first use, in lower case. isLicenceId lowers its word too, so "mit" is found
    // as well as "MIT".
    static const QSet<QString> ids = [] {
        QSet<QString> set;
        for (const QString &id : knownLicences())
            set.insert(id.toLower());
        return set;
    }();
    return ids;
}

// Tells whether the word after WITH is one of the four exceptions accepted, in either case. An
// empty word, as when the text ends after WITH, is not.
bool isExceptionId(const QString &word)
{
    static const QStringList exceptions{QStringLiteral("Classpath-exception-2.0"), QStringLiteral("LLVM-exception"),
                                        QStringLiteral("GCC-exception-3.1"), QStringLiteral("Font-exception-2.0")};
    return std::any_of(exceptions.begin(), exceptions.end(),
                       [&](const QString &e) { return e.compare(word, Qt::CaseInsensitive) == 0; });
}

bool isLicenceId(const QString &word)
{
    // A licence of the author's own is accepted by its form alone. Unlike the listed names, the
    // prefix must be in exactly this case, and no "+" may follow.
    static const QRegularExpression ref(QStringLiteral("^LicenseRef-[A-Za-z0-9.-]+$"));
    if (ref.match(word).hasMatch())
        return true;
    // One closing "+", meaning "or any later version", is dropped before the lookup: "Apache-2.0+"
    // is looked up as "apache-2.0".
    const QString id = word.endsWith(QLatin1Char('+')) ? word.chopped(1) : word;
    return licenceIds().contains(id.toLower());
}

// A recursive descent over the tokens: or := and ("OR" and)*; and := with ("AND" with)*;
// with := "(" or ")" | id ["WITH" exception].
class LicenceParser
{
public:
    explicit LicenceParser(const QStringList &tokens)
        : m_tokens(tokens)
    {
    }
    // A valid beginning is not enough, the cursor must also reach the end: "MIT ISC" parses MIT,
    // stops at 1 of 2 tokens and is refused. The cursor is not reset, so a parser serves for one
    // call.
    bool whole() { return orExpression() && m_pos == m_tokens.size(); }

private:
    bool orExpression()
    {
        if (!andExpression())
            return false;
        // AND is handled one level down and so binds tighter: "MIT OR ISC AND Zlib" is MIT, or
        // both others. The operators count in capitals only.
        while (peek() == QLatin1String("OR")) {
            ++m_pos;
            if (!andExpression())
                return false;
        }
        return true;
    }
    bool andExpression()
    {
        if (!term())
            return false;
        while (peek() == QLatin1String("AND")) {
            ++m_pos;
            if (!term())
                return false;
        }
        return true;
    }
    bool term()
    {
        // Only parentheses nest, so this bounds the recursion: 31 pairs around a licence pass, 32
        // do not. The depth is not lowered on this return, which does no harm, as every caller
        // passes the failure straight up and the parse ends.
        if (++m_depth > 32)
            return false;
        const QString token = peek();
        bool ok = false;
        if (token == QLatin1String("(")) {
            ++m_pos;
            ok = orExpression() && peek() == QLatin1String(")");
            if (ok)
                ++m_pos;
        } else if (isLicenceId(token)) {
            ++m_pos;
            ok = true;
            // WITH is looked for only after a licence name. After a closing parenthesis it stays
            // unread, and whole() then refuses the text.
            if (peek() == QLatin1String("WITH")) {
                ++m_pos;
                ok = isExceptionId(peek());
                // This may move the cursor past the end when the exception is missing, which
                // peek() allows for, and ok is false by then.
                ++m_pos;
            }
        }
        --m_depth;
        return ok;
    }
    // Past the end this gives an empty string, which equals no operator or parenthesis and is no
    // licence name, so the rules above need no end check of their own.
    QString peek() const { return m_pos < m_tokens.size() ? m_tokens.at(m_pos) : QString(); }

    QStringList m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

QStringList knownLicences()
{
    return {QStringLiteral("CC0-1.0"),          QStringLiteral("CC-BY-4.0"),         QStringLiteral("CC-BY-SA-4.0"),
            QStringLiteral("CC-BY-NC-4.0"),     QStringLiteral("CC-BY-NC-SA-4.0"),   QStringLiteral("CC-BY-ND-4.0"),
            QStringLiteral("CC-BY-NC-ND-4.0"),  QStringLiteral("CC-BY-3.0"),         QStringLiteral("CC-BY-SA-3.0"),
            QStringLiteral("MIT"),              QStringLiteral("MIT-0"),             QStringLiteral("ISC"),
            QStringLiteral("BSD-2-Clause"),     QStringLiteral("BSD-3-Clause"),      QStringLiteral("0BSD"),
            QStringLiteral("Apache-2.0"),       QStringLiteral("Zlib"),              QStringLiteral("Unlicense"),
            QStringLiteral("WTFPL"),            QStringLiteral("MPL-2.0"),           QStringLiteral("GPL-2.0-only"),
            QStringLiteral("GPL-2.0-or-later"), QStringLiteral("GPL-3.0-only"),      QStringLiteral("GPL-3.0-or-later"),
            QStringLiteral("LGPL-2.1-only"),    QStringLiteral("LGPL-2.1-or-later"), QStringLiteral("LGPL-3.0-only"),
            QStringLiteral("LGPL-3.0-or-later"), QStringLiteral("AGPL-3.0-only"),    QStringLiteral("AGPL-3.0-or-later"),
            QStringLiteral("FSFAP"),            QStringLiteral("OFL-1.1"),           QStringLiteral("Artistic-2.0")};
}

bool isLicenceExpression(const QString &text)
{
    // Bounds the work before the text is split.
    if (text.size() > MaxPackTextLength)
        return false;
    QString spaced = text;
    // Parentheses may touch their neighbours, so they are set apart first: "(MIT OR ISC)" becomes
    // the five tokens "(", "MIT", "OR", "ISC" and ")".
    spaced.replace(QLatin1Char('('), QLatin1String(" ( ")).replace(QLatin1Char(')'), QLatin1String(" ) "));
    const QStringList tokens = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return false;
    return LicenceParser(tokens).whole();
}

// The same author and title give the same id each time, and a change to either gives another. The
// line feed keeps the two apart: "ab" with "c" differs from "a" with "bc". With 16 hex digits the
// id has 21 characters and satisfies isPackId.
QString defaultPackId(const QString &author, const QString &title)
{
    const QByteArray digest = QCryptographicHash::hash((author + QLatin1Char('\n') + title).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("pack-") + QString::fromLatin1(digest.toHex().left(16));
}

bool isPackId(const QString &id)
{
    // The first character must be a lower-case letter or a digit, with up to 63 more after it, so
    // "..", ".hidden" and an id with a slash all fail.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9._-]{0,63}$"));
    return pattern.match(id).hasMatch();
}

bool isPackVersion(const QString &version)
{
    // One to four numbers of up to nine digits each: "1.10.3" passes, "1." and "1.0-beta" do not.
    // Nine digits fit easily into the qint64 that comparePackVersions uses.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    return pattern.match(version).hasMatch();
}

// Gives -1, 0 or 1 as a is older than, equal to or newer than b. Parts are compared as numbers, so
// "1.10" is newer than "1.9", and a missing part counts as 0, so "1.2" equals "1.2.0". Both texts
// should have passed isPackVersion, since a part that is no number also reads as 0.
int comparePackVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qint64 l = i < left.size() ? left.at(i).toLongLong() : 0;
        const qint64 r = i < right.size() ? right.at(i).toLongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// The writer and the reader both take their digests from here, so the form, 64 lower-case hex
// digits, agrees on both sides.
QByteArray packDigest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The counterpart of runNumberOf: a change to the suffix has to be made in both, or written packs
// would no longer be read.
QString packRunName(int number)
{
    return levelFileName(number) + QStringLiteral(".run");
}

} // namespace brumlo
