// Reads values from an INI-style profile file with the rules of the Windows profile-file reader.
//
//   [EXEFILE]                      Profile p = Profile::fromFile(dir + "Freeinfo.ini");
//   free_ver = "1.1.0.11"          p.ReadString("exefile", "FREE_VER")   -> "1.1.0.11"
//   [Others]                       p.ReadString("OTHERS", "open_now")    -> "http://a.example/"
//   OPEN_NOW=http://a.example/     p.ReadString("OTHERS", "missing")     -> ""
//
// - A line "[name]" opens a section; "key=value" inside a section gives a key its value. Section and key
//   names match without regard to case; the first matching key wins.
// - Blanks around names and values are dropped, then one pair of single or double quotation marks that
//   encloses the whole value. Only the first 2047 characters of a value are used.
// - Text that starts with the UTF-16LE byte-order mark is UTF-16; otherwise UTF-8 when it is valid UTF-8
//   (a UTF-8 byte-order mark is dropped); otherwise GB18030, the code page this program's files come in.
// - A missing or unreadable file, section or key reads as the default. Reading never fails.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Profile
{
public:
    static constexpr qsizetype kMaxValueLength = 2047;

    static Profile fromFile(const QString &path);
    static Profile fromBytes(const QByteArray &bytes);

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;

    // The file's bytes as text, by the encoding rules above.
    static QString Decode(const QByteArray &bytes);

private:
    struct Entry
    {
        QString section; // folded for comparison
        QString key;     // folded for comparison
        QString value;
    };
    QList<Entry> m_entries;
};
