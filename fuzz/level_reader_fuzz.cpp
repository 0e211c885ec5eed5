// SPDX-License-Identifier: MIT
// level_reader_fuzz.cpp: any bytes fed to the level reader; a level that reads is written back, read
// again, and must read the same.
#include "levelfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

brumlo::LevelReadResult readBytes(const QByteArray &bytes, brumlo::LevelContent &content)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return brumlo::readLevel(buffer, content, brumlo::LevelParts::All);
}

// The writer puts an apostrophe where a text holds a double quote.
QString asWritten(QString text)
{
    return text.replace(QLatin1Char('"'), QLatin1Char('\''));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace brumlo;
    LevelContent first;
    const LevelReadResult read = readBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), first);
    if (!read.gridComplete() || !read.titleRead)
        return 0;

    const bool withRecord = read.recordFieldsRead == 4;
    const QByteArray written = levelFileBytes(first.cells, first.title, withRecord ? &first.record : nullptr);

    LevelContent second;
    const LevelReadResult again = readBytes(written, second);
    bool same = again.gridComplete() && again.titleRead && second.cells == first.cells
                && second.title == asWritten(first.title);
    if (withRecord) {
        same = same && again.recordFieldsRead == 4 && second.record.time == first.record.time
               && second.record.holder == asWritten(first.record.holder);
    } else {
        same = same && again.recordFieldsRead == 0;
    }
    if (!same)
        std::abort();
    return 0;
}
