// SPDX-License-Identifier: MIT
#include "editorrules.h"

#include "keycodes.h"
#include "levelfolder.h"
#include "twips.h"

#include <QCoreApplication>

namespace brumlo {

bool isEditorKey(int keyCode)
{
    switch (keyCode) {
    case VirtualKey::Left:
    case VirtualKey::Up:
    case VirtualKey::Right:
    case VirtualKey::Down:
    case VirtualKey::Space:
    case VirtualKey::C:
        return true;
    default:
        return keyCode >= VirtualKey::Digit1 && keyCode <= VirtualKey::Digit5;
    }
}

void paintCell(Board &board, int x, int y, const Brush &brush)
{
    board.Cells.set(x, y, brush.code);
    if (brush.waveMark)
        board.Wave.set(x, y, *brush.waveMark);
}

std::optional<int> typedFrameEdgeTwips(const QString &text)
{
    constexpr int Lowest = -136;
    constexpr int Highest = 135;
    const QString number = text.trimmed();
    qsizetype digitsFrom = 0;
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')))
        digitsFrom = 1;
    if (number.size() == digitsFrom)
        return std::nullopt;
    int value = 0;
    for (qsizetype i = digitsFrom; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > -Lowest) // more digits only make it larger; stop before int could overflow
            return std::nullopt;
    }
    if (number.startsWith(QLatin1Char('-')))
        value = -value;
    if (value < Lowest || value > Highest)
        return std::nullopt;
    return markerLeftTwips(value);
}

QString proposedSaveName(int levelCount)
{
    return levelFileName(levelCount + 1);
}

QString proposedLoadName(int levelCount)
{
    return levelFileName(levelCount);
}

QString saveFailureText(const FileError &error)
{
    return QCoreApplication::translate("brumlo::EditorWindow", "Ашипко номер %1 :(((( Ругаецо так: %2")
        .arg(QString::number(error.number), error.description);
}

QString loadFailureText(const FileError &error)
{
    return QCoreApplication::translate("brumlo::EditorWindow",
                                       "Произошла ошибка, возможно, файл для более поздней и неподдерживаемой версии. "
                                       "Описание:")
           + QStringLiteral("\r\n") + error.description;
}

} // namespace brumlo
