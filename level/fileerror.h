// SPDX-License-Identifier: MIT
// fileerror.h: a failure of the file layer, with a number and a description a person can read.
#pragma once

#include <QString>

namespace brumlo {

namespace FileErrorNumber {
constexpr int None = 0;
constexpr int Overflow = 6;           // a number outside -32768..32767
constexpr int TypeMismatch = 13;      // a field that is not a decimal integer
constexpr int FieldTooLong = 14;      // a field past its limit in FieldReader
constexpr int BadFileName = 52;        // a name the file system cannot take (too long)
constexpr int FileNotFound = 53;
constexpr int DeviceIo = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int PathAccess = 75;        // a directory, a pipe, a device: not a plain file
constexpr int DialogCancelled = 32755;
} // namespace FileErrorNumber

struct FileError
{
    int number = FileErrorNumber::None;
    QString description;

    bool isError() const { return number != FileErrorNumber::None; }
    static FileError make(int number, const QString &detail = {});
};

} // namespace brumlo
