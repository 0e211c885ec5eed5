// SPDX-License-Identifier: MIT
// fieldreader.h: reads the comma- and line-separated numbers and texts of level and name files.
#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace brumlo {

// Fields are read one after another; only separators matter, not lines. A field ends at a comma or a
// line end (a number also at a space). Blank space and line ends before a field are skipped. A text that
// starts with a double quote runs to the next double quote; anything between that quote and the next
// separator is dropped. Reading with no field left, a number that is not a decimal signed 16-bit integer,
// a quote that never closes and a field longer than its limit are read errors.
class FieldReader
{
public:
    // A number never needs more than six characters. A text may be as long as the longest text either
    // program can write: a line edit, the name box and the title box alike, holds at most 32767
    // characters, one byte each in Windows-1251. Memory stays bounded on a damaged file either way.
    static constexpr int MaxNumberBytes = 4096;
    static constexpr int MaxTextBytes = 32767;

    explicit FieldReader(QIODevice &device);

    bool readNumber(qint16 &value);
    bool readText(QString &text);

    // The failure of the last read that returned false.
    const FileError &error() const { return m_error; }
    // Fields begun so far, the failed one included.
    int fieldsRead() const { return m_fields; }

private:
    int peek();
    int take();
    bool fill();
    void skipBlanks();
    void endField(int terminator);
    bool fail(int number);

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    int m_fields = 0;
    FileError m_error;
};

// The one writer of fields: numbers in plain decimal, texts between double quotes.
// A double quote inside a text would end it early when read back, so it is written as an apostrophe.
QByteArray numberField(qint16 value);
QByteArray textField(const QString &text);
inline constexpr char LineEnd[] = "\r\n";

} // namespace brumlo
