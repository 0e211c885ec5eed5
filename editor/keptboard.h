// SPDX-License-Identifier: MIT
// keptboard.h: the unsaved board an editor keeps in its working folder, so that an exit, a kill or a crash
// loses none of it: the file's bytes, read back whole or not at all, this editor's own kept file under its
// lock, and the kept boards of editors that are no longer running.
#pragma once

#include "board.h"
#include "fileerror.h"
#include "filelock.h"
#include "levelfolder.h"
#include "undosteps.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brumlo {

// The kept file is KeptPrefix and 16 random hex digits (levelfolder.h), one name per editor: hidden, so that
// the file dialogs do not list it, and never matching Level*.

// All a restore brings back: the grids that painting and saving see, and the three texts.
struct KeptBoard
{
    Grid cells;
    Grid wave;
    LevelTexts texts;

    bool operator==(const KeptBoard &) const = default;
};

// The file: a header line, Cells and Wave in the level files' column order, the three texts (UTF-8,
// percent-encoded, so that no character is lost or cut short), and the SHA-1 of all that before it.
QByteArray keptBoardBytes(const KeptBoard &board);
// Nothing unless the bytes begin with a whole kept board; bytes after its check line are no part of it.
std::optional<KeptBoard> keptBoardFromBytes(const QByteArray &bytes);

// Gone: not there, or not this editor's to read (a link, another user's file, a folder).
enum class KeptReadState { Whole, Damaged, Gone };
struct KeptRead
{
    KeptReadState state = KeptReadState::Gone;
    KeptBoard board;
};
KeptRead readKeptBoard(const QString &path);

// The kept files of the folder, newest first: regular files of this user's with a name of the exact
// shape, from one pass over the folder that looks at no other name.
QStringList findKeptBoards(const QDir &folder);

// A kept file that does not read whole is moved aside under this prefix and its 16 digits, a name that
// says so, that no editor offers again and that never matches Level*. Returns the new path, or an empty
// text when it could not be moved (a folder that takes no change, a name already taken).
inline constexpr char DamagedKeptPrefix[] = ".brumlo-damaged-kept.";
QString moveDamagedAside(const QString &path);

// A kept board found at start belongs to an editor that is no longer running when its lock can be taken;
// the lock returned is then held until the board is restored or discarded. Nothing when a running
// editor holds it.
std::unique_ptr<TargetLock> claimKeptBoard(const QString &path);

// This editor's own kept file. The first write names it and takes its lock, held while the editor runs,
// so that another editor in the same folder neither restores nor removes it. The file is never written
// through a link nor over another user's file: when such a thing stands in its place, the board moves to a
// new name.
class KeptBoardFile
{
public:
    explicit KeptBoardFile(const QDir &folder);
    ~KeptBoardFile();

    // All or nothing, through the one write helper for the programs' own files.
    FileError write(const KeptBoard &board);
    // Nothing is left to keep: the file goes, and its lock with it.
    void discard();
    // Takes over a kept board found at start, with the lock claimKeptBoard took on it.
    void adopt(const QString &path, std::unique_ptr<TargetLock> lock, const std::optional<KeptBoard> &board = {});

    // The drawing in the file is about to be replaced by another one (the reset, a load): the file stays
    // as it is, a kept board of its own under its lock, and the next write begins a new one. Returns false
    // when nothing was kept yet. A board set aside that is written again becomes the file of this editor
    // once more (undo back to it). The last MostAside boards set aside are kept, older ones removed.
    static constexpr size_t MostAside = 3;
    bool setAside();
    // Whether the file now kept is a board that was set aside and then drawn again (undone back to): a
    // drawing that a redo of the reset or load replaces once more, so it is set aside again, never removed,
    // when the editor comes back to the saved board.
    bool cameBackFromAside() const { return m_cameBack; }
    // The boards set aside that hold these cells and texts are saved now: their files go.
    void discardAside(const Grid &cells, const LevelTexts &texts);
    QStringList asidePaths() const;

    // Empty until the first write or an adoption.
    QString path() const { return m_path; }

private:
    struct Aside
    {
        QString path;
        std::unique_ptr<TargetLock> lock;
        KeptBoard board;
    };

    QDir m_folder;
    QString m_path;
    std::unique_ptr<TargetLock> m_lock;
    std::optional<KeptBoard> m_written;
    std::vector<Aside> m_aside;
    bool m_cameBack = false;
};

} // namespace brumlo
