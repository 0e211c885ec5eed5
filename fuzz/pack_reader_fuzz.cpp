// SPDX-License-Identifier: MIT
// pack_reader_fuzz.cpp: any bytes fed to the pack reader; a pack that reads is written again, read again,
// and must give the same pack.
#include "packfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const brumlo::PackRead read = brumlo::readPackBytes(bytes);
    if (!read.pack) {
        if (!read.problem.isProblem())
            std::abort(); // refused without a reason
        return 0;
    }
    const QByteArray again = brumlo::packFileBytes(*read.pack);
    const brumlo::PackRead back = brumlo::readPackBytes(again);
    if (!back.pack || back.pack->manifest.id != read.pack->manifest.id
        || back.pack->manifest.version != read.pack->manifest.version
        || back.pack->levels.size() != read.pack->levels.size())
        std::abort();
    for (qsizetype i = 0; i < read.pack->levels.size(); ++i) {
        if (back.pack->levels[i].bytes != read.pack->levels[i].bytes
            || back.pack->levels[i].runBytes != read.pack->levels[i].runBytes
            || back.pack->levels[i].title != read.pack->levels[i].title)
            std::abort();
    }
    return 0;
}
