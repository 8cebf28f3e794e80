// Stored text and values to the reader's text forms.
#include "Render.h"
#include "access/reader/AccessFile.h"
#include "access/text/Text.h"
#include "access/text/Utf8.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

// Lets the table in rendered_data() hold a function per row. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<size_t(char *)>)

namespace {

// Decodes the way a caller must: make room for the worst case, let the decoder fill it, then cut
// the string to the count it returns.
std::string jetText(const QByteArray &stored)
{
    // jetTextToUtf8() receives a bare pointer and no capacity, so this bound is all that keeps its
    // writes inside the string.
    std::string out(adb::text::maxUtf8ForJetText(size_t(stored.size())), '\0');
    out.resize(adb::text::jetTextToUtf8(reinterpret_cast<const uint8_t *>(stored.constData()),
                                        size_t(stored.size()), out.data()));
    return out;
}

// Builds uncompressed stored text, two bytes per UTF-16 unit with the low byte first: П, U+041F,
// becomes 1F 04. A character beyond the BMP is two QChars here and so takes four bytes.
QByteArray ucs2(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

} // namespace

class TestValues : public QObject
{
    Q_OBJECT

private slots:
    void jetText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain UCS-2") << ucs2(QStringLiteral("Мир 1AM")) << QStringLiteral("Мир 1AM");
        // FF FE at the start marks compressed text, in which one byte is one character. It is no
        // part of the text itself.
        QTest::newRow("compressed ASCII") << QByteArray("\xFF\xFEhello", 7) << QStringLiteral("hello");
        QTest::newRow("compressed Latin-1 letters")
            << QByteArray("\xFF\xFE\xe4\xe4k", 5) << QStringLiteral("ääk");
        // After the marker, a and b are single bytes; 00 switches to two-byte units, 1F 04 is
        // U+041F, and the next 00 switches back for c and d. The literal is split because a hex
        // escape would swallow the letters a to f that follow it.
        QTest::newRow("compressed, toggled to UCS-2 and back") << QByteArray("\xFF\xFE"
                                                                             "ab\x00\x1F\x04\x00"
                                                                             "cd",
                                                                             10)
                                                               << QStringLiteral("abПcd");
        // 2D 4E is U+4E2D. No closing 00 follows, so the end of the value has to end the two-byte
        // mode as well.
        QTest::newRow("compressed, ending in UCS-2 mode")
            << QByteArray("\xFF\xFEx\x00\x2D\x4E", 6) << QStringLiteral("x中");
        // 41 00 is A, while 42 has no second byte and yields nothing, not even a replacement
        // character.
        QTest::newRow("compressed, odd byte left in UCS-2 mode is dropped")
            << QByteArray("\xFF\xFEx\x00\x41\x00\x42", 7) << QStringLiteral("xA");
        QTest::newRow("only the marker is the empty text") << QByteArray("\xFF\xFE", 2) << QString();
        // The two stored units must come out as one four-byte UTF-8 sequence, not as two
        // three-byte ones, which would be invalid.
        QTest::newRow("surrogate pair")
            << ucs2(QString::fromUtf8("a\xF0\x9F\x98\x80")) << QString::fromUtf8("a\xF0\x9F\x98\x80");
        // 3D D8 is the high surrogate D83D. The unit after it is no low surrogate, so it must
        // survive as a character of its own.
        QTest::newRow("lone high surrogate") << QByteArray("\x3D\xD8"
                                                           "a\x00",
                                                           4)
                                             << QStringLiteral("\uFFFDa");
        QTest::newRow("lone low surrogate at the end")
            << QByteArray("a\x00\x00\xDE", 4) << QStringLiteral("a\uFFFD");
        QTest::newRow("odd length UCS-2") << QByteArray("a\x00"
                                                        "b",
                                                        3)
                                          << QStringLiteral("a");
    }

    void jetText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the helper function.
        QCOMPARE(QString::fromStdString(::jetText(stored)), expected);
        // A longer result would mean that the decoder had written past the room the helper gave
        // it.
        QVERIFY(::jetText(stored).size() <= adb::text::maxUtf8ForJetText(size_t(stored.size())));
    }

    // Long ASCII runs are decoded several bytes at a time; a character that ends such a run must come out
    // the same wherever it falls in a group.
    void jetTextBreaksRunsAnywhere_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QByteArray>("special");
        QTest::addColumn<QString>("expected");
        QTest::newRow("compressed, toggled to UCS-2 and back")
            << true << QByteArray("\x00\x1F\x04\x00", 4) << QStringLiteral("П");
        QTest::newRow("compressed, a Latin-1 letter") << true << QByteArray("\xE4") << QStringLiteral("ä");
        // 00 enters two-byte mode, 61 00 and 62 00 are a and b, and the last 00, standing where a
        // new unit would begin, leaves the mode. Zero high bytes must not be taken for switches.
        QTest::newRow("compressed, ASCII in UCS-2 mode") << true
                                                         << QByteArray("\x00"
                                                                       "a\x00"
                                                                       "b\x00\x00",
                                                                       6)
                                                         << QStringLiteral("ab");
        QTest::newRow("UCS-2, a character beyond Latin-1")
            << false << ucs2(QStringLiteral("Ω")) << QStringLiteral("Ω");
        // Ł is U+0141, stored as 41 01. A fast path that looked at low bytes alone would take it
        // for an A.
        QTest::newRow("UCS-2, an ASCII low byte under a high byte")
            << false << ucs2(QStringLiteral("Ł")) << QStringLiteral("Ł");
        QTest::newRow("UCS-2, a surrogate pair")
            << false << ucs2(QString::fromUtf8("\xF0\x9F\x98\x80")) << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("UCS-2, a lone high surrogate before ASCII")
            << false << QByteArray("\x3D\xD8", 2) << QStringLiteral("\uFFFD");
    }

    void jetTextBreaksRunsAnywhere()
    {
        QFETCH(bool, compressed);
        QFETCH(QByteArray, special);
        QFETCH(QString, expected);
        const QString ascii = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
        // Twenty-one starting points in a row put the special bytes at every character position of
        // an eight- or sixteen-byte group. The 24 characters after them are enough for a second
        // long run to start.
        for (qsizetype at = 0; at <= 20; ++at) {
            const QString before = ascii.left(at);
            const QString after = ascii.mid(at, 24);
            // Only the compressed form has the FF FE marker. The special bytes go in raw, so a row
            // that switches to two-byte mode must also switch back before the ASCII that follows.
            QByteArray stored =
                compressed ? QByteArray("\xFF\xFE", 2) + before.toLatin1() + special + after.toLatin1()
                           : ucs2(before) + special + ucs2(after);
            QCOMPARE(QString::fromStdString(::jetText(stored)), before + expected + after);
        }
    }

    void codePageText_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows-1252 euro and umlaut")
            << 1252 << QByteArray("\x80 \xfc") << QStringLiteral("€ ü");
        QTest::newRow("Windows-1251 Cyrillic") << 1251 << QByteArray("\xcc\xe8\xf0") << QStringLiteral("Мир");
        QTest::newRow("Windows-1253 Greek") << 1253 << QByteArray("\xe1\xe2") << QStringLiteral("αβ");
        // An unknown number is no error: the bytes are still turned into text, here E9 into é.
        QTest::newRow("unknown code page reads as Windows-1252")
            << 4242 << QByteArray("\xe9") << QStringLiteral("é");
        // Read as Johab, 88 61 would be one character. As Windows-1252 it is two, 88 being ˆ and
        // 61 a plain a.
        QTest::newRow("Johab, which iconv knows but Access 97 files do not use, reads as Windows-1252")
            << 1361 << QByteArray("\x88\x61") << QStringLiteral("ˆa");

        // The double-byte code pages.
        QTest::newRow("GBK characters between ASCII")
            << 936 << QByteArray("1\xd4\xaa-\xbc\xfe.") << QStringLiteral("1元-件.");
        QTest::newRow("GBK euro is one byte") << 936 << QByteArray("\x80") << QStringLiteral("€");
        QTest::newRow("GBK character outside GB2312")
            << 936 << QByteArray("\x81\x40") << QStringLiteral("丂");
        // The second byte of the first character is 5C, the value of an ASCII backslash. The
        // decoder has to take bytes in pairs from the first byte on, since a search for ASCII
        // bytes would split this character.
        QTest::newRow("Big5 second byte in the ASCII range")
            << 950 << QByteArray("\xa5\x5c\xaf\xe0") << QStringLiteral("功能");
        QTest::newRow("Big5 euro") << 950 << QByteArray("\xa3\xe1") << QStringLiteral("€");
        QTest::newRow("Shift JIS second byte 0x5C is no backslash")
            << 932 << QByteArray("\x95\x5c") << QStringLiteral("表");
        // Of the two 5C bytes the first belongs to 表 and the second is a real backslash. Some
        // Shift JIS tables turn 5C and 7E into a yen sign and an overline, which must not happen
        // here.
        QTest::newRow("Shift JIS backslash and tilde stay ASCII")
            << 932 << QByteArray("\x95\x5c\\~") << QStringLiteral("表\\~");
        // Each of these single bytes becomes three bytes of UTF-8, so the output bound must allow
        // at least three for every stored byte.
        QTest::newRow("Shift JIS half-width katakana are single bytes")
            << 932 << QByteArray("\xb1\xb2x") << QStringLiteral("ｱｲx");
        QTest::newRow("UHC syllable outside EUC-KR") << 949 << QByteArray("\x8c\x63") << QStringLiteral("똠");
        QTest::newRow("UHC syllables") << 949 << QByteArray("\xc7\xd1\xb1\xdb") << QStringLiteral("한글");
        QTest::newRow("all ASCII") << 936 << QByteArray("1AM") << QStringLiteral("1AM");
        // Four stored bytes give five of UTF-8: three for 功, the NUL and the a. Both lengths are
        // spelled out because the NUL would otherwise end the literals.
        QTest::newRow("NUL bytes pass through")
            << 950 << QByteArray("\xa5\x5c\0a", 4) << QString::fromUtf8("功\0a", 5);

        // Bytes the code page does not define: one U+FFFD each, never a crash or a byte read past the end.
        QTest::newRow("GBK value cut inside its last character")
            << 936 << QByteArray("\xd4\xaa\xbc") << QStringLiteral("元\uFFFD");
        QTest::newRow("GBK lone first byte") << 936 << QByteArray("\xd4") << QStringLiteral("\uFFFD");
        // A blank cannot be a second byte, so only 81 is replaced and the blank is read again as
        // itself.
        QTest::newRow("GBK first byte before a blank keeps the blank")
            << 936 << QByteArray("\x81 x") << QStringLiteral("\uFFFD x");
        // FF has to be given up alone. Paired with BC it would shift the pairing, and the FE of 件
        // would be left over.
        QTest::newRow("GBK 0xFF between characters")
            << 936 << QByteArray("\xd4\xaa\xff\xbc\xfe") << QStringLiteral("元\uFFFD件");
        QTest::newRow("Big5 second byte out of range")
            << 950 << QByteArray("\xa4\x30") << QStringLiteral("\uFFFD0");
        QTest::newRow("Big5 value cut") << 950 << QByteArray("ab\xa4") << QStringLiteral("ab\uFFFD");
        QTest::newRow("Shift JIS first byte before a line break")
            << 932 << QByteArray("\x88\n") << QStringLiteral("\uFFFD\n");
        QTest::newRow("Shift JIS value cut")
            << 932 << QByteArray("\x95\x5c\x95") << QStringLiteral("表\uFFFD");
        // FF starts no character and C9 has nothing after it, so each gets a replacement of its
        // own.
        QTest::newRow("UHC undefined bytes")
            << 949 << QByteArray("\xff\xc9") << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("UHC value cut") << 949 << QByteArray("\xc7\xd1\xb1") << QStringLiteral("한\uFFFD");
    }

    void codePageText()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        // Exactly the room the reader gives: the sanitizer build sees a byte written past it.
        std::vector<char> out(adb::text::maxUtf8ForCodePage(size_t(stored.size())));
        const size_t n = adb::text::codePageToUtf8(uint16_t(codePage),
                                                   reinterpret_cast<const uint8_t *>(stored.constData()),
                                                   size_t(stored.size()), out.data());
        // Checked before fromUtf8() reads n bytes from the buffer.
        QVERIFY(n <= out.size());
        QCOMPARE(QString::fromUtf8(out.data(), qsizetype(n)), expected);
    }

    // Random bytes, as a damaged file holds: the output stays within its bound and is valid UTF-8.
    void randomBytesDecodeWithinBounds_data()
    {
        QTest::addColumn<int>("codePage");
        // Four double-byte code pages, and 1252 for the single-byte path.
        for (int codePage : {936, 950, 932, 949, 1252})
            QTest::newRow(qPrintable(QStringLiteral("code page %1").arg(codePage))) << codePage;
    }

    void randomBytesDecodeWithinBounds()
    {
        QFETCH(int, codePage);
        // A fixed seed makes a failing round come back on the next run; adding the code page gives
        // each row bytes of its own.
        std::mt19937 random(20261215u + unsigned(codePage));
        for (int round = 0; round < 3000; ++round) {
            // Both ends of the range are included, so empty values occur too.
            std::vector<uint8_t> stored(std::uniform_int_distribution<size_t>(0, 40)(random));
            // Odd rounds set the top bit, which turns 41 into C1, so that first bytes, bad pairs
            // and cut pairs come thick; even rounds mix in ASCII.
            for (uint8_t &b : stored)
                b = uint8_t(round % 2 ? 0x80 | random() : random()); // half of them without ASCII
            std::vector<char> out(adb::text::maxUtf8ForCodePage(stored.size()));
            const size_t n =
                adb::text::codePageToUtf8(uint16_t(codePage), stored.data(), stored.size(), out.data());
            QVERIFY(n <= out.size());
            const QByteArray utf8(out.data(), qsizetype(n));
            // fromUtf8() replaces whatever is not valid UTF-8 by U+FFFD, so bad output would not
            // come back the same. A U+FFFD that the decoder wrote itself survives the round trip.
            // On failure the bytes are shown in hex.
            QVERIFY2(QString::fromUtf8(utf8).toUtf8() == utf8, utf8.toHex().constData());
            QVERIFY(n >= stored.size()); // every byte is at least one character or part of one
        }
    }

    void rendered_data()
    {
        using namespace adb::render;
        QTest::addColumn<std::function<size_t(char *)>>("render");
        QTest::addColumn<QString>("expected");
        using R = std::function<size_t(char *)>;
        // Each row is a function that writes to the buffer it is given and returns the length. The
        // wrapping R(...) is needed because a lambda has a type of its own, which would not match
        // the column's.
        QTest::newRow("money zero") << R([](char *o) { return renderMoney(0, o); }) << "0.0000";
        QTest::newRow("money fraction") << R([](char *o) { return renderMoney(35000, o); }) << "3.5000";
        // Money counts ten-thousandths. -25 / 10000 is 0 in whole numbers, so the sign has to be
        // written apart from the integer part.
        QTest::newRow("money below one") << R([](char *o) { return renderMoney(-25, o); }) << "-0.0025";
        // INT64_MIN has no positive counterpart in 64 bits, so simply negating it to print the
        // digits would overflow.
        QTest::newRow("money smallest")
            << R([](char *o) { return renderMoney(INT64_MIN, o); }) << "-922337203685477.5808";
        QTest::newRow("double as %.16g") << R([](char *o) { return renderDouble(444.555, o); }) << "444.555";
        QTest::newRow("double third")
            << R([](char *o) { return renderDouble(1.0 / 3, o); }) << "0.3333333333333333";
        QTest::newRow("double large") << R([](char *o) { return renderDouble(1e20, o); }) << "1e+20";
        QTest::newRow("float as %.8g") << R([](char *o) { return renderFloat(0.1f, o); }) << "0.1";
        // The literal is 2^24 + 1, which a float cannot hold; it is already 16777216 when
        // renderFloat() gets it.
        QTest::newRow("float rounding shows")
            << R([](char *o) { return renderFloat(16777217.0f, o); }) << "16777216";
        QTest::newRow("date") << R([](char *o) { return renderDate(29932.0, o); }) << "12/12/81 00:00:00";
        // The whole part counts days from 12/30/1899 and the fraction is the time of day: 0.75 of
        // 24 hours is 18:00.
        QTest::newRow("date with time")
            << R([](char *o) { return renderDate(27293.75, o); }) << "09/21/74 18:00:00";
        QTest::newRow("date leap day")
            << R([](char *o) { return renderDate(36585.5, o); }) << "02/29/00 12:00:00";
        QTest::newRow("date zero") << R([](char *o) { return renderDate(0.0, o); }) << "12/30/99 00:00:00";
        QTest::newRow("date before 1899 as mdb-export")
            << R([](char *o) { return renderDate(-1.0, o); }) << "01/00/00 00:00:00";
        // NaN compares false with every number, so a test for negative days alone would let it
        // through to the calendar arithmetic.
        QTest::newRow("date not a number")
            << R([](char *o) { return renderDate(std::nan(""), o); }) << "01/00/00 00:00:00";
        // The first three groups are stored low byte first, so 40 FC 29 6B prints as 6B29FC40; the
        // last eight bytes print in stored order.
        QTest::newRow("guid") << R([](char *o) {
            static const uint8_t g[16] = {0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10,
                                          0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
            return renderGuid(g, o);
        }) << "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
        // Byte 0 holds the sign. After it come four 32-bit words, the most significant first, each
        // with its low byte first: bytes 13 and 14 make 0x04D2, 1234, and scale 2 sets the point.
        QTest::newRow("numeric negative with scale") << R([](char *o) {
            uint8_t n[17] = {0x80};
            n[13] = 0xD2; // 1234 in the least significant word
            n[14] = 0x04;
            return renderNumeric(n, 2, o);
        }) << "-12.34";
        // The single digit 5 is shorter than the scale, so zeros must be filled in on both sides
        // of the point.
        QTest::newRow("numeric small with scale") << R([](char *o) {
            uint8_t n[17] = {0};
            n[13] = 5;
            return renderNumeric(n, 3, o);
        }) << "0.005";
        // Byte 1 is the low byte of the top word. The value needs more than 64 bits, so the digits
        // must come from arithmetic across all four words.
        QTest::newRow("numeric high word") << R([](char *o) {
            uint8_t n[17] = {0};
            n[1] = 1; // 2^96
            return renderNumeric(n, 0, o);
        }) << "79228162514264337593543950336";
    }

    void rendered()
    {
        QFETCH(std::function<size_t(char *)>, render);
        QFETCH(QString, expected);
        char buffer[adb::render::maxRendered];
        size_t n = render(buffer);
        QVERIFY(n <= sizeof buffer);
        // The length comes from the return value; the renderers are not expected to end the text
        // with a NUL.
        QCOMPARE(QString::fromLatin1(buffer, int(n)), expected);
    }

    // Values written in place, copied in and NULLs mix in one column; spare room goes at the end.
    void columnDataKeepsValuesApart()
    {
        adb::ColumnData column;
        // Both numbers are outgrown below, by five values and by a request for 100000 bytes, so
        // the column has to make more room while it is being filled.
        column.reserve(4, 8);
        // The size asked for is only an upper limit. commitAppend() states what was really used,
        // here 3 bytes.
        char *room = column.beginAppend(100000);
        std::memcpy(room, "abc", 3);
        column.commitAppend(3);
        // A NULL and an empty text in succession: both read back as empty, and only isNull() tells
        // them apart.
        column.appendNull();
        column.append("");
        // Room is asked for anew; the earlier pointer belonged to an append that is already
        // committed.
        room = column.beginAppend(10);
        std::memcpy(room, "de", 2);
        column.commitAppend(2);
        column.append("fgh");
        column.shrinkToFit();
        QCOMPARE(column.size(), size_t(5));
        const std::vector<std::string> values = {"abc", "", "", "de", "fgh"};
        for (size_t r = 0; r < values.size(); ++r)
            QCOMPARE(std::string(column.value(r)), values[r]);
        QVERIFY(column.isNull(1));
        QVERIFY(!column.isNull(2));
        // The values lie end to end: neither the NULL nor the unused part of the 100000 bytes
        // leaves a gap.
        QCOMPARE(column.bytes(), std::string("abcdefgh"));
    }

    void passwordsCompareAsUtf16()
    {
        // The last character lies beyond the BMP and becomes two units, so the result has four.
        QCOMPARE(adb::utf8::toUtf16("pä\xF0\x9F\x98\x80"), std::u16string(u"pä\U0001F600"));
        // This conversion replaces a bad byte and carries on, unlike toUtf16Strict(), which
        // refuses the text.
        QCOMPARE(adb::utf8::toUtf16("a\xFF"), std::u16string(u"a\uFFFD"));
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
