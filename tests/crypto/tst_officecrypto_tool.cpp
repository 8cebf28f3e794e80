// Office-encrypted files through the real quorvel-db binary, and our fixture encryptor checked against an
// independent reader (the npm package mdb-reader): the files it makes are read there as Access's are.
#include "OfficeEncrypt.h"
#include "ToolTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using officefixture::Bytes;

namespace {

// Opens with the password "password". initTestCase decrypts this file to get the plain bytes for
// both generated fixtures, so they share its content and expected results.
const QString kEncryptedFile =
    QStringLiteral(QUORVEL_SHARED_TESTDATA) + "/mdbreader__encryption_office-agile-4.2.accdb";
// Compared byte for byte: the header and numbers are bare, text is quoted, and the last row ends
// in a newline too.
const QByteArray kTable1Csv = "ID,Data\n1,\"One\"\n2,\"Two\"\n3,\"Three\"\n";

// The length is passed explicitly because the data is binary: without it QByteArray would stop at
// the first zero byte.
void save(const QString &path, const Bytes &bytes)
{
    tooltest::writeFile(path,
                        QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

} // namespace

// Qt Test runs initTestCase first, then each test slot once per row of its _data slot. The rows
// carry a form name, which fileFor turns into a path, so one test body covers the real file and
// the generated ones.
class TestOfficeCryptoTool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // "real" maps to the shared test file, and any other form to a file in the temporary
    // directory: "rc4" gives rc4.accdb. Saving and reading both go through here, so the form names
    // in the _data slots must match those saved in initTestCase.
    QString fileFor(const QString &form) const
    {
        return form == "real" ? kEncryptedFile : dir_.filePath(form + ".accdb");
    }

private slots:
    // A failed check here makes Qt Test skip the test slots, so they never run against fixtures
    // that were not written.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const Bytes encrypted = officefixture::readFile(kEncryptedFile.toStdString());
        const Bytes plain = officefixture::decryptToPlain(encrypted, "password");
        QVERIFY2(!plain.empty(), "the encrypted test file is missing or does not decrypt");
        officefixture::AgileOptions agile; // as Access 2010 and later write it
        save(fileFor("agile"), officefixture::encryptAgile(plain, "password", agile));
        save(fileFor("rc4"), officefixture::encryptRc4(plain, "password"));
    }

    void exportReadsLikeAPlainFile_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("the real file (RC4 CryptoAPI)") << "real";
        QTest::newRow("agile AES-256/SHA-512") << "agile";
        QTest::newRow("RC4 CryptoAPI 128-bit") << "rc4";
    }

    void exportReadsLikeAPlainFile()
    {
        QFETCH(QString, form);
        const tooltest::Run run = tooltest::runTool({"export", fileFor(form), "Table1"}, QString("password"));
        QVERIFY2(!run.crashed && run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, kTable1Csv);

        // Trimmed because only the table name matters here, not the line ending after it.
        const tooltest::Run tables = tooltest::runTool({"tables", fileFor(form)}, QString("password"));
        QCOMPARE(tables.exitCode, 0);
        QCOMPARE(tables.out.trimmed(), QByteArray("Table1"));
    }

    void exportRefusesAWrongPassword_data()
    {
        QTest::addColumn<QString>("form");
        // An empty optional stands for no password given at all, which is a different case from a
        // wrong one.
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("real file, none") << "real" << std::optional<QString>() << "password is wrong";
        QTest::newRow("real file, wrong")
            << "real" << std::optional<QString>("Zq7-guess") << "password is wrong";
        QTest::newRow("agile, wrong")
            << "agile" << std::optional<QString>("Zq7-guess") << "password is wrong";
    }

    void exportRefusesAWrongPassword()
    {
        QFETCH(QString, form);
        QFETCH(std::optional<QString>, password);
        QFETCH(QString, message);
        const tooltest::Run run = tooltest::runTool({"export", fileFor(form), "Table1"}, password);
        QVERIFY(!run.crashed);
        QVERIFY(run.exitCode != 0);
        // A refused export must leave standard output empty, so that a caller redirecting it gets
        // no partial CSV.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        // "Zq7" is the start of the wrong password "Zq7-guess", so this fails if the tool echoes
        // the password in its error text.
        QVERIFY(!run.err.contains("Zq7"));
    }

    void fixturesReadInMdbReader_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("agile AES-256/SHA-512") << "agile";
        QTest::newRow("RC4 CryptoAPI 128-bit") << "rc4";
        QTest::newRow("the real file, for comparison") << "real";
    }

    void fixturesReadInMdbReader()
    {
        QFETCH(QString, form);
        QString error;
        std::vector<std::string> tables;
        auto table = tooltest::readWithMdbReader(fileFor(form), "Table1", "password", &tables, &error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(tables, std::vector<std::string>{"Table1"});
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(table->columns, (std::vector<std::string>{"ID", "Data"}));
        // QCOMPARE returns from the test on a mismatch, so the loop below never indexes past the
        // rows read.
        QCOMPARE(table->rows.size(), size_t(3));
        const char *expected[] = {"One", "Two", "Three"};
        for (size_t r = 0; r < 3; ++r) {
            // Cell 1 is the Data column; the ID values are not compared here.
            QCOMPARE(table->rows[r].at(1), tooltest::Cell(expected[r]));
        }
    }
};

QTEST_GUILESS_MAIN(TestOfficeCryptoTool)
#include "tst_officecrypto_tool.moc"
