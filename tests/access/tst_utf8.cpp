// The strict UTF-8 decoder that the reader, the writer, the search's case folding and quorvel-db's CSV reader
// share: what counts as one character, and where invalid input is caught.
#include "access/text/Text.h"
#include "access/text/Utf8.h"

#include <QtTest>

namespace {

// The cast gives the marker the element type of the QList<uint> tables, so it can stand beside
// real code points and be compared with them.
constexpr uint Bad = uint(adb::utf8::kInvalid);

// decode() moves pos itself, so each entry in the result stands for one step: a whole character or
// a single bad byte.
QList<uint> decodeAll(const QByteArray &bytes)
{
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    QList<uint> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t before = pos;
        out.append(uint(adb::utf8::decode(text, pos)));
        // A step that stays put would loop forever, and one past the end would claim bytes the
        // text does not have. QtTest's checking macros return without a value, which this function
        // cannot do, hence qFatal.
        if (pos <= before || pos > text.size()) {
            qFatal("decode did not advance within the text");
        }
    }
    return out;
}

} // namespace

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<uint>>("decoded"); // Bad: one invalid byte
        QTest::addColumn<int>("firstInvalid");    // -1: all valid

        // The explicit length 3 keeps the NUL and the z; built from the bare pointer, the array
        // would stop at the NUL.
        QTest::newRow("ASCII and NUL") << QByteArray("a\0z", 3) << QList<uint>{'a', 0, 'z'} << -1;
        QTest::newRow("shortest two-byte form U+0080") << QByteArray("\xC2\x80") << QList<uint>{0x80} << -1;
        QTest::newRow("shortest three-byte form U+0800")
            << QByteArray("\xE0\xA0\x80") << QList<uint>{0x800} << -1;
        // 5 << 12 is 0x5000, 0x2F << 6 is 0xBC0 and the last byte adds 6, together 0x5BC6.
        QTest::newRow("Chinese") << QByteArray("\xE5\xAF\x86") << QList<uint>{0x5BC6} << -1;
        QTest::newRow("last before the surrogates U+D7FF")
            << QByteArray("\xED\x9F\xBF") << QList<uint>{0xD7FF} << -1;
        QTest::newRow("first after the surrogates U+E000")
            << QByteArray("\xEE\x80\x80") << QList<uint>{0xE000} << -1;
        QTest::newRow("noncharacter U+FFFF is still a code point")
            << QByteArray("\xEF\xBF\xBF") << QList<uint>{0xFFFF} << -1;
        QTest::newRow("shortest four-byte form U+10000")
            << QByteArray("\xF0\x90\x80\x80") << QList<uint>{0x10000} << -1;
        QTest::newRow("highest code point U+10FFFF")
            << QByteArray("\xF4\x8F\xBF\xBF") << QList<uint>{0x10FFFF} << -1;

        // C0 AF would carry 0x2F, a slash that one byte can hold. Both bytes are refused singly,
        // and the index is 1 because the a before them is valid.
        QTest::newRow("overlong two-byte slash")
            << QByteArray("a\xC0\xAF") << QList<uint>{'a', Bad, Bad} << 1;
        QTest::newRow("overlong two-byte C1") << QByteArray("\xC1\xBF") << QList<uint>{Bad, Bad} << 0;
        QTest::newRow("overlong three-byte slash")
            << QByteArray("\xE0\x80\xAF") << QList<uint>{Bad, Bad, Bad} << 0;
        QTest::newRow("overlong four-byte slash")
            << QByteArray("\xF0\x80\x80\xAF") << QList<uint>{Bad, Bad, Bad, Bad} << 0;
        QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << QList<uint>{Bad, Bad} << 0;
        QTest::newRow("high surrogate U+D800")
            << QByteArray("\xED\xA0\x80") << QList<uint>{Bad, Bad, Bad} << 0;
        QTest::newRow("low surrogate U+DFFF")
            << QByteArray("\xED\xBF\xBF") << QList<uint>{Bad, Bad, Bad} << 0;
        // The halves would be D83D and DE00, which UTF-16 joins into U+1F600. UTF-8 allows neither
        // half, so all six bytes count as invalid.
        QTest::newRow("surrogate pair encoded byte-wise (CESU-8)")
            << QByteArray("\xED\xA0\xBD\xED\xB8\x80") << QList<uint>{Bad, Bad, Bad, Bad, Bad, Bad} << 0;
        // 4 << 18 plus 0x10 << 12 gives 0x110000, one past the limit.
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QList<uint>{Bad, Bad, Bad, Bad} << 0;
        QTest::newRow("five-byte lead")
            << QByteArray("\xF8\x88\x80\x80\x80") << QList<uint>{Bad, Bad, Bad, Bad, Bad} << 0;
        QTest::newRow("FF byte") << QByteArray("x\xFF") << QList<uint>{'x', Bad} << 1;
        QTest::newRow("stray continuation byte") << QByteArray("\x80z") << QList<uint>{Bad, 'z'} << 0;
        QTest::newRow("truncated at the end")
            << QByteArray("ab\xE5\xAF") << QList<uint>{'a', 'b', Bad, Bad} << 2;
        QTest::newRow("lead byte alone at the end") << QByteArray("\xF0") << QList<uint>{Bad} << 0;
        // Only E5 is given up. The byte after it is no continuation byte, so it must be read again
        // as the start of a character.
        QTest::newRow("sequence cut by ASCII resumes at the ASCII")
            << QByteArray("\xE5\x41\xE5\xAF\x86") << QList<uint>{Bad, 'A', 0x5BC6} << 0;
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<uint>, decoded);
        QFETCH(int, firstInvalid);
        QCOMPARE(decodeAll(bytes), decoded);
        const size_t first =
            adb::utf8::firstInvalid(std::string_view(bytes.constData(), size_t(bytes.size())));
        QCOMPARE(first, firstInvalid < 0 ? std::string_view::npos : size_t(firstInvalid));

        // Each invalid byte is one U+FFFD in UTF-16; characters beyond the BMP are surrogate pairs.
        std::u16string expected;
        for (uint c : decoded) {
            // Tested before the range check, so that the marker does not reach the surrogate
            // arithmetic, whatever its value.
            if (c == Bad) {
                expected += u'\xFFFD';
            } else if (c >= 0x10000) {
                // For U+10FFFF the offset is 0xFFFFF: its upper ten bits give DBFF and its lower
                // ten give DFFF.
                expected += char16_t(0xD800 + ((c - 0x10000) >> 10));
                expected += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                expected += char16_t(c);
            }
        }
        const std::string text(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(adb::utf8::toUtf16(text), expected);
        // The writer's strict form: the same units for valid text, a refusal for anything else.
        std::u16string strict;
        const bool valid = adb::utf8::toUtf16Strict(text, strict);
        QCOMPARE(valid, firstInvalid < 0);
        // After a refusal the content of strict is left unchecked; callers must go by the returned
        // flag.
        if (valid)
            QCOMPARE(strict, expected);
    }
};

QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
