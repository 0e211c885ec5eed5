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

#include <functional>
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

    // All or nothing, through the one write helper for the programs' own files. state: the number of the
    // state of the undo history whose board this is (undosteps.h), 0 for none.
    FileError write(const KeptBoard &board, quint64 state = 0);
    // Nothing is left to keep: the file goes, and its lock with it.
    void discard();
    // Takes over a kept board found at start, with the lock claimKeptBoard took on it.
    void adopt(const QString &path, std::unique_ptr<TargetLock> lock, const std::optional<KeptBoard> &board = {});

    // The drawing in the file is about to be replaced by another one (the reset, a load, the saved board
    // that undo comes back to with the drawing ahead in redo's reach): the file stays as it is, a kept
    // board of its own under its lock, and the next write begins a new one. Returns false when nothing was
    // kept yet. A board set aside that is written again becomes the file of this editor once more (undo
    // or redo back to it).
    bool setAside();
    // Whether the file now kept is a board that was set aside and then drawn again (undone back to): a
    // drawing that a redo of the reset or load replaces once more, so it is set aside again, never removed,
    // when the editor comes back to the saved board, nor written over when undo or redo moves on from it.
    bool cameBackFromAside() const { return m_cameBack; }
    // The state of the history whose board the file now holds, 0 for none.
    quint64 writtenState() const { return m_writtenState; }
    // A new step goes on from this state: a board taken back there is the drawing under way again, its
    // file written on as the board changes.
    void goingOnFrom(quint64 state);
    // When the file holds exactly this board, it is the board of that state (a change kept while it was
    // under way, whose step came after).
    void nameState(const KeptBoard &board, quint64 state);
    // The boards set aside that hold these cells and texts are saved now: their files go.
    void discardAside(const Grid &cells, const LevelTexts &texts);
    QStringList asidePaths() const;

    // Which states of the history undo or redo can still reach; none while this is not set. A board set
    // aside whose state is one of them stays, however many there are: each is one press of undo or redo
    // away. Of the others, only the last MostAside set aside stay, the oldest going first: each kept board
    // is one question at the next start, and the newest must not be buried under many.
    std::function<bool(quint64 state)> reaches;
    static constexpr size_t MostAside = 3;
    // After the history dropped states (a new step in place of what redo reached, the end of the
    // editor): the cap is held again.
    void dropUnreachable();

    // Empty until the first write or an adoption.
    QString path() const { return m_path; }

private:
    struct Aside
    {
        QString path;
        std::unique_ptr<TargetLock> lock;
        KeptBoard board;
        quint64 state = 0;
    };
    bool reachable(const Aside &aside) const;
    void addAside(Aside aside);

    QDir m_folder;
    QString m_path;
    std::unique_ptr<TargetLock> m_lock;
    std::optional<KeptBoard> m_written;
    quint64 m_writtenState = 0;
    std::vector<Aside> m_aside;
    bool m_cameBack = false;
};

} // namespace brumlo
