// SPDX-License-Identifier: MIT
// keptboard.h: the unsaved board an editor keeps in its working folder, so that an exit, a kill or a crash
// loses none of it: the file's bytes, read back whole or not at all, this editor's own kept file under its
// lock, and the kept boards of editors that are no longer running.
#pragma once

#include "board.h"
#include "fileerror.h"
#include "filelock.h"
#include "levelfile.h"
#include "undosteps.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brumlo {

// The kept file is KeptPrefix and 16 random hex digits (levelfile.h), one name per editor: hidden, so that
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
// Nothing unless the bytes are a whole kept board.
std::optional<KeptBoard> keptBoardFromBytes(const QByteArray &bytes);

enum class KeptReadState { Whole, Damaged, Gone };
struct KeptRead
{
    KeptReadState state = KeptReadState::Gone;
    KeptBoard board;
};
KeptRead readKeptBoard(const QString &path);

// The kept files of the folder, newest first, from one listing of it.
QStringList findKeptBoards(const QDir &folder);

// A kept board found at start belongs to an editor that is no longer running when its lock can be taken;
// the lock returned is then held until the board is restored or discarded. Nothing when a running
// editor holds it.
std::unique_ptr<TargetLock> claimKeptBoard(const QString &path);

// This editor's own kept file. The first write names it and takes its lock, held while the editor runs,
// so that another editor in the same folder neither restores nor removes it.
class KeptBoardFile
{
public:
    explicit KeptBoardFile(const QDir &folder);
    ~KeptBoardFile();

    // All or nothing, through the one write helper.
    FileError write(const KeptBoard &board);
    // Nothing is left to keep: the file goes, and its lock with it.
    void discard();
    // Takes over a kept board found at start, with the lock claimKeptBoard took on it.
    void adopt(const QString &path, std::unique_ptr<TargetLock> lock);

    // Empty until the first write or an adoption.
    QString path() const { return m_path; }

private:
    QDir m_folder;
    QString m_path;
    std::unique_ptr<TargetLock> m_lock;
};

} // namespace brumlo
