// SPDX-License-Identifier: MIT
// toolkitnotice.h: what a program started under the C locale writes on standard error, without the
// toolkit's own notice.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace brumlo {

// Qt 6.5 and later tell on standard error that they have switched a locale that is not UTF-8 to C.UTF-8:
// that notice is the toolkit's, not the program's.
inline QString withoutToolkitLocaleNotice(QString err)
{
    static const QRegularExpression notice(QStringLiteral(
        "^Detected locale \"C\" with character encoding \"[^\"]*\", which is not UTF-8\\.\n"
        "Qt depends on a UTF-8 locale, and has switched to \"C\\.UTF-8\" instead\\.\n"
        "If this causes problems, reconfigure your locale\\. See the locale\\(1\\) manual\n"
        "for more information\\.\n"));
    return err.remove(notice);
}

} // namespace brumlo
