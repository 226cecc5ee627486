// The command line: --help and --version in the usual form, --database, and mistakes told clearly.

#include "app/commandline.h"

#include <QCoreApplication>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
};

void TestCommandLine::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Velmont Brasko"));
    QCoreApplication::setApplicationVersion(QStringLiteral("6.0.0"));
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("outputHas");
    QTest::addColumn<QString>("errorHas");

    const QString b = QStringLiteral("brasko");
    QTest::newRow("nothing: start with the usual places") << QStringList { b } << true << 0 << QString() << ""
                                                          << "";
    QTest::newRow("--database path") << QStringList { b, "--database", "/srv/shop/db.mdb" } << true << 0
                                     << "/srv/shop/db.mdb"
                                     << ""
                                     << "";
    QTest::newRow("--database=path") << QStringList { b, "--database=/tmp/a b/db.mdb" } << true << 0
                                     << "/tmp/a b/db.mdb"
                                     << ""
                                     << "";
    QTest::newRow("-d path") << QStringList { b, "-d", "db.mdb" } << true << 0 << "db.mdb"
                             << ""
                             << "";
    QTest::newRow("--help") << QStringList { b, "--help" } << false << 0 << QString() << "--database <path>"
                            << "";
    QTest::newRow("-h") << QStringList { b, "-h" } << false << 0 << QString() << "--version"
                        << "";
    QTest::newRow("--version") << QStringList { b, "--version" } << false << 0 << QString()
                               << "Velmont Brasko 6.0.0\n"
                               << "";
    QTest::newRow("unknown option") << QStringList { b, "--databse", "x" } << false << 2 << QString() << ""
                                    << "Unknown option 'databse'";
    QTest::newRow("--database without its path")
        << QStringList { b, "--database" } << false << 2 << QString() << ""
        << "Missing value after '--database'";
    QTest::newRow("--database with a blank path")
        << QStringList { b, "--database", " " } << false << 2 << QString() << ""
        << "needs the path";
    QTest::newRow("Qt's own options are no mistake")
        << QStringList { b, "-platform", "offscreen", "-style=fusion", "-reverse", "--database", "x.mdb" }
        << true << 0 << "x.mdb"
        << ""
        << "";
    QTest::newRow("Qt's own options stay out of the help")
        << QStringList { b, "--help" } << false << 0 << QString() << "--database"
        << "";
    QTest::newRow("a server") << QStringList { b, "--database", "postgresql://shop@10.0.0.5:5433/brasko" }
                              << true << 0 << "postgresql://shop@10.0.0.5:5433/brasko"
                              << ""
                              << "";
    // A password on the command line can be read by every user of the computer: refused, and not
    // repeated in the message either.
    QTest::newRow("a password in the address")
        << QStringList { b, "--database", "postgresql://shop:s3cret@10.0.0.5/brasko" } << false << 2
        << QString() << ""
        << "holds a password";
    QTest::newRow("a password holding a slash")
        << QStringList { b, "--database", "postgresql://shop:s3cret/x@10.0.0.5/brasko" } << false << 2
        << QString() << ""
        << "holds a password";
    QTest::newRow("a password as a parameter")
        << QStringList { b, "--database=postgresql://shop@10.0.0.5/brasko?sslmode=require&password=s3cret" }
        << false << 2 << QString() << ""
        << "holds a password";
    QTest::newRow("a password in a connection string")
        << QStringList { b, "--database", "host=10.0.0.5 dbname=brasko password=s3cret" } << false << 2
        << QString() << ""
        << "holds a password";
    // Qt's parser repeats a mistaken option whole, and the bare argument is repeated too.
    QTest::newRow("an address run into -d")
        << QStringList { b, "-dpostgresql://shop:s3cret@10.0.0.5/brasko" } << false << 2 << QString() << ""
        << "Unknown option";
    QTest::newRow("an address without --database")
        << QStringList { b, "postgresql://shop:s3cret@10.0.0.5/brasko" } << false << 2 << QString() << ""
        << "Unexpected argument";
    QTest::newRow("a server address without a database")
        << QStringList { b, "--database", "postgresql://shop@10.0.0.5" } << false << 2 << QString() << ""
        << "names no database";
    QTest::newRow("the help names the server form")
        << QStringList { b, "--help" } << false << 0 << QString() << "postgresql://user@host"
        << "";
    QTest::newRow("a bare file name is not taken silently")
        << QStringList { b, "db.mdb" } << false << 2 << QString() << ""
        << "--database db.mdb";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, outputHas);
    QFETCH(QString, errorHas);
    const CommandLine line = parseCommandLine(arguments);
    QTEST(line.run, "run");
    QTEST(line.exitCode, "exitCode");
    QTEST(line.databasePath, "database");
    QVERIFY2(line.output.contains(outputHas), qPrintable(line.output));
    QVERIFY2(line.error.contains(errorHas), qPrintable(line.error));
    QCOMPARE(line.output.isEmpty(), outputHas.isEmpty());
    QCOMPARE(line.error.isEmpty(), errorHas.isEmpty());
    QVERIFY2(!line.output.contains(QStringLiteral("-platform")), "Qt's own options stay out of the help");
    QVERIFY2(!line.error.contains(QStringLiteral("s3cret")), qPrintable(line.error));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
