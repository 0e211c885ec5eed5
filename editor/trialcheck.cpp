// SPDX-License-Identifier: MIT
#include "trialcheck.h"

#include "boardcheck.h"

#include <QCoreApplication>

namespace brumlo {

namespace {

// The texts' translation context.
class TrialCheck
{
    // The name given here is the context the catalogue files these texts under, so a change to it
    // would leave every one of them untranslated.
    Q_DECLARE_TR_FUNCTIONS(TrialCheck)

public:
    static QString listed(const QStringList &items);
    static QString sentence(const BoardCheck &check, const BoardFinding &finding);
    static std::optional<TrialBox> box(const TrialVerdict &verdict);
    static QString routeLength(int steps);
    static QString status(const BoardCheck &check);
};

// The numbers are the grid's own, counted from 0: the outer wall is 0 and 18 on either axis.
QString cellText(QPoint cell)
{
    return QStringLiteral("(%1, %2)").arg(cell.x()).arg(cell.y());
}

// The break goes between the lines only, none after the last, so the caller decides what space
// follows the list.
QString bulleted(const QStringList &lines)
{
    QStringList items;
    for (const QString &line : lines)
        items.append(QStringLiteral("• ") + line);
    return items.join(QLatin1Char('\n'));
}

// "a", "a и b", "a, b и c"
QString TrialCheck::listed(const QStringList &items)
{
    // One item stands alone, and an empty list gives empty text; last() below needs at least one
    // item.
    if (items.size() <= 1)
        return items.join(QString());
    return tr("%1 и %2").arg(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QString TrialCheck::sentence(const BoardCheck &check, const BoardFinding &finding)
{
    // The switch has no default, so a compiler can warn when a new kind of finding is left without
    // a sentence.
    switch (finding.kind) {
    case BoardFindingKind::NoStart:
        return tr("На поле нет старта: Брумло неоткуда начать.");
    case BoardFindingKind::StartOnRing:
        return tr("Старт %1 стоит на внешней стене: игра не может поставить туда Брумло и не загрузит уровень.")
            .arg(cellText(finding.cell));
    case BoardFindingKind::NoFinish:
        return tr("На поле нет финиша: уровень нельзя пройти.");
    case BoardFindingKind::FinishUnreachable:
        return tr("От старта %1 не дойти ни до одного финиша: стена возвращает Брумло на старт, а шаг идёт на "
                  "одну клетку вверх, вниз, влево или вправо.")
            .arg(cellText(finding.cell));
    case BoardFindingKind::SeveralStarts: {
        QStringList places;
        for (const QPoint cell : check.starts)
            places.append(cellText(cell));
        // The count fills %1 first, then the two texts fill %2 and %3 together. With starts (3, 4)
        // and (9, 2) and the finding on (9, 2), the text names two places and ends with the start
        // the game takes.
        return tr("Стартов на поле: %1, это %2. Игра начнёт со старта %3: самого правого, а из самых правых "
                  "самого нижнего.")
            .arg(check.starts.size())
            .arg(listed(places), cellText(finding.cell));
    }
    case BoardFindingKind::UnusedStartOnRing:
        return tr("Старт %1 стоит на внешней стене; игра его не использует.").arg(cellText(finding.cell));
    case BoardFindingKind::FinishOnRing:
        return tr("Финиш %1 стоит на внешней стене, куда Брумло никогда не ступает.").arg(cellText(finding.cell));
    }
    return QString();
}

std::optional<TrialBox> TrialCheck::box(const TrialVerdict &verdict)
{
    // Errors decide the box: with even one, the warnings are only added below them, and the style
    // is Critical whatever else was found.
    if (!verdict.playable()) {
        QString text = tr("Этот уровень не сыграть:") + QLatin1Char('\n') + bulleted(verdict.errors);
        if (!verdict.warnings.isEmpty())
            text += QStringLiteral("\n\n") + tr("И ещё:") + QLatin1Char('\n') + bulleted(verdict.warnings);
        return TrialBox{text, tr("Играть нельзя"), MessageStyle::Critical};
    }
    if (!verdict.warnings.isEmpty()) {
        return TrialBox{tr("Уровень можно пройти, но учти:") + QLatin1Char('\n') + bulleted(verdict.warnings),
                        tr("Проверка уровня"), MessageStyle::Exclamation};
    }
    return std::nullopt;
}

// Russian has three forms of a counted word, English two: the Russian one is chosen here by its rule, and
// the catalogue gives each the English forms for the number.
QString TrialCheck::routeLength(int steps)
{
    // 1, 21 and 101 take «шаг», 2 to 4 and 22 take «шага», the rest «шагов». The last two digits
    // are needed for the teens: 11 and 112 end in 1 and 2 but still take «шагов».
    const int lastTwo = steps % 100;
    const int last = steps % 10;
    if (last == 1 && lastTwo != 11)
        return tr("Кратчайший путь: %n шаг", nullptr, steps);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return tr("Кратчайший путь: %n шага", nullptr, steps);
    return tr("Кратчайший путь: %n шагов", nullptr, steps);
}

QString TrialCheck::status(const BoardCheck &check)
{
    QStringList lines;
    if (check.starts.isEmpty())
        lines.append(tr("Нет старта"));
    else if (check.starts.size() > 1)
        lines.append(tr("Стартов: %1").arg(check.starts.size()));
    // check.start is the single start the route is measured from, so this line can follow the
    // count of several starts.
    if (check.start && onOuterRing(*check.start))
        lines.append(tr("Старт на внешней стене"));
    // A length or «Финиш недостижим» is given only when there is a finish and a start off the
    // ring; otherwise the lines above already tell why there is no route. Two starts and a walk of
    // 12 give «Стартов: 2» and then «Кратчайший путь: 12 шагов».
    if (check.finishes.isEmpty())
        lines.append(tr("Нет финиша"));
    else if (check.start && !onOuterRing(*check.start))
        lines.append(check.shortestWalk ? routeLength(*check.shortestWalk) : tr("Финиш недостижим"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString routeStatus(const BoardCheck &check)
{
    return TrialCheck::status(check);
}

TrialVerdict trialVerdict(const Grid &cells)
{
    const BoardCheck check = checkBoard(cells);
    TrialVerdict verdict;
    // Each finding goes to one of the two lists, and both keep the checker's order. The whole
    // check is passed along because the sentence on several starts lists them all.
    for (const BoardFinding &finding : check.findings)
        (finding.isError() ? verdict.errors : verdict.warnings).append(TrialCheck::sentence(check, finding));
    return verdict;
}

std::optional<TrialBox> trialBox(const TrialVerdict &verdict)
{
    return TrialCheck::box(verdict);
}

} // namespace brumlo
