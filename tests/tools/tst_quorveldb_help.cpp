// quorvel-db --help and --version: on standard output, exit status 0; and the manual page shipped in the
// package documents every subcommand the help lists.
#include "ToolTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tooltest;

// One test checks the output of the options themselves; the other takes the subcommands from the
// help text and looks each one up in the manual page, so a form added to the help needs its
// entries there too.
class TestQuorvelDbHelp : public QObject
{
    Q_OBJECT

private slots:
    void printsToStandardOutput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("expected"); // lines the output must hold
        // These are matched as parts of the output, so text around them may change, but the
        // wording and spacing inside each one may not.
        const QStringList help{"quorvel-db pack OUTPUT TABLE CSV [TABLE CSV ...] [--encode]",
                               "quorvel-db export FILE TABLE",
                               "quorvel-db tables FILE",
                               "quorvel-db query FILE TABLE COLUMN PATTERN",
                               "quorvel-db ocr IMAGE [--box X,Y,W,H]",
                               "7 one character wrong, missing or extra",
                               "quorvel-db mine list|add|edit ID|remove ID|import CSV",
                               "--password-file FILE",
                               "QUORVEL_DB_PASSWORD",
                               "Exit status"};
        QTest::newRow("--help lists every form and the password rules") << "--help" << help;
        QTest::newRow("-h is --help") << "-h" << help;
        QTest::newRow("--version names the build's version")
            << "--version" << QStringList{"quorvel-db " QUORVEL_VERSION "\n"};
    }
    void printsToStandardOutput()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, expected);
        const Run run = runTool({option});
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        // The version output must be exactly this one line; the search below would also accept
        // extra text around it.
        if (option == "--version")
            QCOMPARE(QString::fromUtf8(run.out), expected.first());
        for (const QString &line : expected)
            QVERIFY2(QString::fromUtf8(run.out).contains(line),
                     qPrintable(line + " missing from:\n" + run.out));
    }

    void manualPageDocumentsEverySubcommand()
    {
        const Run run = runTool({"--help"});
        QFile page(QUORVEL_SOURCE_DIR "/packaging/quorvel-db.1");
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString manual = QString::fromUtf8(page.readAll());
        // Matches help lines of two spaces, the program name and a lower-case word with a space
        // after it: from "  quorvel-db pack OUTPUT" it captures pack. Without MultilineOption the
        // ^ would match only at the start of the whole text.
        const QRegularExpression form("^  quorvel-db ([a-z]+) ", QRegularExpression::MultilineOption);
        int subcommands = 0;
        for (const auto &match : form.globalMatch(QString::fromUtf8(run.out))) {
            const QString name = match.captured(1);
            ++subcommands;
            // In SYNOPSIS the name ends its .B line, while under COMMANDS a space and more text
            // follow it, so the two searches cannot be satisfied by the same line.
            QVERIFY2(manual.contains("\n.B quorvel-db " + name + "\n"),
                     qPrintable(name + ": not in SYNOPSIS"));
            QVERIFY2(manual.contains("\n.B " + name + " "), qPrintable(name + ": not under COMMANDS"));
        }
        // If the layout of the help changed and the pattern matched nothing, the loop would check
        // nothing and the test would pass.
        QVERIFY(subcommands >= 4); // the help was read at all
    }
};

QTEST_GUILESS_MAIN(TestQuorvelDbHelp)
#include "tst_quorveldb_help.moc"
