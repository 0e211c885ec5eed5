// SPDX-License-Identifier: MIT
#include "fieldreader.h"

#include "cp1251.h"

#include <QCoreApplication>
#include <QIODevice>

namespace brumlo {

// An unlisted number keeps its value but gets the general text. A detail is added in parentheses,
// so callers pass only the place or path.
FileError FileError::make(int number, const QString &detail)
{
    QString text;
    switch (number) {
    case FileErrorNumber::Overflow: text = QCoreApplication::translate("brumlo::FileError", "Переполнение"); break;
    case FileErrorNumber::TypeMismatch: text = QCoreApplication::translate("brumlo::FileError", "Несоответствие типа"); break;
    case FileErrorNumber::FieldTooLong: text = QCoreApplication::translate("brumlo::FileError", "Слишком длинное поле"); break;
    case FileErrorNumber::BadFileName: text = QCoreApplication::translate("brumlo::FileError", "Слишком длинное имя файла"); break;
    case FileErrorNumber::FileNotFound: text = QCoreApplication::translate("brumlo::FileError", "Файл не найден"); break;
    case FileErrorNumber::DeviceIo: text = QCoreApplication::translate("brumlo::FileError", "Ошибка ввода-вывода"); break;
    case FileErrorNumber::DiskFull: text = QCoreApplication::translate("brumlo::FileError", "Диск заполнен"); break;
    case FileErrorNumber::InputPastEnd: text = QCoreApplication::translate("brumlo::FileError", "Чтение после конца файла"); break;
    case FileErrorNumber::PermissionDenied: text = QCoreApplication::translate("brumlo::FileError", "Нет доступа"); break;
    case FileErrorNumber::PathAccess: text = QCoreApplication::translate("brumlo::FileError", "Ошибка доступа к пути или файлу"); break;
    case FileErrorNumber::DialogCancelled: text = QCoreApplication::translate("brumlo::FileError", "Отменено"); break;
    default: text = QCoreApplication::translate("brumlo::FileError", "Ошибка файла"); break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return FileError{number, text};
}

namespace {

// Outside 0..255, the range peek() gives for real bytes, so no byte in a file can pass for the
// end.
constexpr int EndOfFile = -1;
constexpr qint64 ChunkBytes = 16 * 1024;

bool isLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

} // namespace

FieldReader::FieldReader(QIODevice &device)
    : m_device(device)
{
}

// Replaces the whole buffer, so it may run only once m_pos has reached its end; unread bytes would
// be lost otherwise.
bool FieldReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.resize(ChunkBytes);
    const qint64 got = m_device.read(m_buffer.data(), ChunkBytes);
    // A failed read counts as the end, just like an empty one. m_atEnd then keeps the device from
    // being asked again, however often peek() is called.
    if (got <= 0) {
        m_buffer.clear();
        m_atEnd = true;
        return false;
    }
    m_buffer.resize(got);
    m_pos = 0;
    return true;
}

int FieldReader::peek()
{
    if (m_pos >= m_buffer.size() && !fill())
        return EndOfFile;
    // Where char is signed, byte 0xFF would come out as -1 and look like EndOfFile without this
    // cast.
    return static_cast<unsigned char>(m_buffer.at(m_pos));
}

int FieldReader::take()
{
    const int c = peek();
    if (c != EndOfFile)
        ++m_pos;
    return c;
}

void FieldReader::skipBlanks()
{
    for (int c = peek(); isBlank(c) || isLineEnd(c); c = peek())
        take();
}

// Consumes the separator that ended a field, so the next read starts on the next field.
void FieldReader::endField(int terminator)
{
    // A blank may stand before the real separator: in "5 , 7" the blanks and the comma both go,
    // while in "5 7" the blank alone separates and 7 stays unread.
    if (terminator == ' ' || terminator == '\t') {
        while (isBlank(peek()))
            take();
        terminator = peek();
        if (terminator == ',' || isLineEnd(terminator))
            take();
    }
    if (terminator == '\r' && peek() == '\n')
        take();
}

bool FieldReader::fail(int number)
{
    // Callers raise m_fields before they can fail, so the number shown counts from 1 and names the
    // failing field.
    m_error = FileError::make(number, QCoreApplication::translate("brumlo::FileError", "поле %1").arg(m_fields));
    return false;
}

// The digits are checked and summed as they are read: a buffer per field cost a heap allocation for
// each of the 361 grid values, more than the rest of the reading.
bool FieldReader::readNumber(qint16 &value)
{
    // Commas are not skipped here, so an empty field between two commas stays a field: a type
    // mismatch for a number, an empty string for a text.
    skipBlanks();
    ++m_fields;
    if (peek() == EndOfFile)
        return fail(FileErrorNumber::InputPastEnd);

    qsizetype length = 0;
    bool negative = false;
    bool digitsOnly = true;
    qint32 magnitude = 0;
    int c = take();
    while (c != EndOfFile && c != ',' && !isBlank(c) && !isLineEnd(c)) {
        if (length >= MaxNumberBytes)
            return fail(FileErrorNumber::FieldTooLong);
        if (length == 0 && c == '-') {
            negative = true;
        } else if (c < '0' || c > '9') {
            // The loop goes on after a bad character, so the whole field and its separator are
            // consumed before the mismatch is reported.
            digitsOnly = false;
        } else {
            magnitude = magnitude * 10 + (c - '0');
            // 32768 itself must survive, since "-32768" is valid. With the cap, the next step
            // gives at most 327699, which fits in qint32.
            if (magnitude > 32768)
                magnitude = 32769; // stays out of range however many digits follow
        }
        ++length;
        c = take();
    }
    endField(c);

    // Catches an empty field and a lone "-". It comes before the range check, so "99999x" is a
    // type mismatch, not an overflow.
    if (length == (negative ? 1 : 0) || !digitsOnly)
        return fail(FileErrorNumber::TypeMismatch);
    const qint32 result = negative ? -magnitude : magnitude;
    if (result < -32768 || result > 32767)
        return fail(FileErrorNumber::Overflow);
    value = qint16(result);
    return true;
}

bool FieldReader::readText(QString &text)
{
    skipBlanks();
    ++m_fields;
    if (peek() == EndOfFile)
        return fail(FileErrorNumber::InputPastEnd);

    QByteArray bytes;
    int c = take();
    // Between quotes, commas, blanks and line ends belong to the text.
    if (c == '"') {
        for (c = take(); c != '"'; c = take()) {
            if (c == EndOfFile)
                return fail(FileErrorNumber::InputPastEnd);
            // Tested before appending, so a text of exactly MaxTextBytes still passes.
            if (bytes.size() >= MaxTextBytes)
                return fail(FileErrorNumber::FieldTooLong);
            bytes.append(char(c));
        }
        // Whatever stands between the closing quote and the separator is dropped.
        int skipped = 0;
        for (c = take(); c != EndOfFile && c != ',' && !isLineEnd(c); c = take()) {
            if (++skipped > MaxTextBytes)
                return fail(FileErrorNumber::FieldTooLong);
        }
    } else {
        while (c != EndOfFile && c != ',' && !isLineEnd(c)) {
            if (bytes.size() >= MaxTextBytes)
                return fail(FileErrorNumber::FieldTooLong);
            bytes.append(char(c));
            c = take();
        }
        // Blanks inside an unquoted text stay, those at its end go: "a b  ," gives "a b". Quoted
        // texts keep theirs.
        while (!bytes.isEmpty() && isBlank(bytes.back()))
            bytes.chop(1);
    }
    endField(c);
    // Assigned only on success; after a failure the caller's text is unchanged.
    text = fromCp1251(bytes);
    return true;
}

QByteArray numberField(qint16 value)
{
    return QByteArray::number(value);
}

QByteArray textField(const QString &text)
{
    QByteArray bytes = toCp1251(text);
    // Done on the encoded bytes, where one byte is one character, so the replacement cannot hit
    // part of another character or change the length.
    bytes.replace('"', '\'');
    return '"' + bytes + '"';
}

} // namespace brumlo
