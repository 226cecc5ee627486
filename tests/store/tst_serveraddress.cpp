// A database server named by its address: what is understood, and what is refused with a reason
// (above all a password, which must never travel in the address).

#include "store/databasecopy.h"
#include "store/serveraddress.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestServerAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void storeNeverShowsAPassword();
    void secretNeverShown_data();
    void secretNeverShown();
    void toolsNeverShowAPassword_data();
    void toolsNeverShowAPassword();
};

void TestServerAddress::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("errorHas"); // empty: accepted

    QTest::newRow("full") << "postgresql://shop@db.example:5433/brasko"
                          << "shop"
                          << "db.example" << 5433 << "brasko" << QString();
    QTest::newRow("default port") << "postgresql://shop@10.0.0.5/brasko"
                                  << "shop"
                                  << "10.0.0.5" << 5432 << "brasko" << QString();
    QTest::newRow("short scheme, no user") << " postgres://server/shop "
                                           << ""
                                           << "server" << 5432 << "shop" << QString();
    QTest::newRow("password") << "postgresql://shop:secret@server/brasko"
                              << "" << QString() << 0 << ""
                              << "holds a password";
    QTest::newRow("empty password") << "postgresql://shop:@server/brasko"
                                    << "" << QString() << 0 << ""
                                    << "holds a password";
    QTest::newRow("no database") << "postgresql://shop@server/"
                                 << "" << QString() << 0 << ""
                                 << "names no database";
    QTest::newRow("no server") << "postgresql:///brasko"
                               << "" << QString() << 0 << ""
                               << "names no server";
    QTest::newRow("options") << "postgresql://shop@server/brasko?sslmode=disable"
                             << "" << QString() << 0 << ""
                             << "options";
    QTest::newRow("IPv6 server") << "postgresql://shop@[::1]:5433/brasko"
                                 << "shop"
                                 << "::1" << 5433 << "brasko" << QString();
    QTest::newRow("a password as a parameter") << "postgresql://shop@server/brasko?password=secret"
                                               << "" << QString() << 0 << ""
                                               << "holds a password";
    QTest::newRow("a password with a slash") << "postgresql://shop:se/cret@server/brasko"
                                             << "" << QString() << 0 << ""
                                             << "holds a password";
    QTest::newRow("another scheme") << "mysql://shop@server/brasko"
                                    << "" << QString() << 0 << ""
                                    << "not a database server address";
    QTest::newRow("a file path") << "/srv/shop/db.mdb"
                                 << "" << QString() << 0 << ""
                                 << "not a database server address";
}

void TestServerAddress::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, errorHas);
    QString error;
    const auto address = parseServerAddress(text, &error);
    QCOMPARE(address.has_value(), errorHas.isEmpty());
    if (!address) {
        QVERIFY2(error.contains(errorHas), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
        return;
    }
    QTEST(address->user, "user");
    QTEST(address->host, "host");
    QTEST(address->port, "port");
    QTEST(address->database, "database");
    QCOMPARE(parseServerAddress(address->text())->text(), address->text()); // written as it is read
}

void TestServerAddress::storeNeverShowsAPassword()
{
    Store store(QStringLiteral("postgresql://shop:secret@127.0.0.1:1/brasko"), QStringLiteral("t-password"));
    QVERIFY(store.namesServer());
    QVERIFY(!store.open());
    QVERIFY2(store.lastError().text().contains(QStringLiteral("holds a password")),
        qPrintable(store.lastError().text()));
    QVERIFY2(
        !store.connectionString().contains(QStringLiteral("secret")), qPrintable(store.connectionString()));
    QVERIFY(!store.path().contains(QStringLiteral("secret")));
}

// Every way a password can be written into an address: refused, and nothing that shows an address
// (the refusal, the store's texts, the copy tool's answer) repeats any part of it.
void TestServerAddress::secretNeverShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("secret"); // the pieces of the password, none of which may show

    const QStringList whole { "qz7k9w" };
    const QStringList halves { "qz7", "k9w" };
    QTest::newRow("after the user") << "postgresql://shop:qz7k9w@server/brasko" << whole;
    QTest::newRow("short scheme") << "postgres://shop:qz7k9w@server/brasko" << whole;
    QTest::newRow("padded") << "  postgresql://shop:qz7k9w@server/brasko  " << whole;
    QTest::newRow("no user name") << "postgresql://:qz7k9w@server/brasko" << whole;
    QTest::newRow("with a port") << "postgresql://shop:qz7k9w@server:5433/brasko" << whole;
    QTest::newRow("holding a slash") << "postgresql://shop:qz7/k9w@server/brasko" << halves;
    QTest::newRow("holding a question mark") << "postgresql://shop:qz7?k9w@server/brasko" << halves;
    QTest::newRow("holding an at sign") << "postgresql://shop:qz7@k9w@server/brasko" << halves;
    QTest::newRow("holding a blank") << "postgresql://shop:qz7 k9w@server/brasko" << halves;
    QTest::newRow("holding a hash") << "postgresql://shop:qz7#k9w@server/brasko" << halves;
    QTest::newRow("percent-encoded slash") << "postgresql://shop:qz7%2Fk9w@server/brasko" << halves;
    QTest::newRow("percent-encoded colon") << "postgresql://shop%3Aqz7k9w@server/brasko" << whole;
    QTest::newRow("percent-encoded at sign") << "postgresql://shop:qz7k9w%40server/brasko" << whole;
    QTest::newRow("no database") << "postgresql://shop:qz7k9w@server" << whole;
    QTest::newRow("parameter") << "postgresql://shop@server/brasko?password=qz7k9w" << whole;
    QTest::newRow("second parameter")
        << "postgresql://shop@server/brasko?sslmode=require&password=qz7k9w" << whole;
    QTest::newRow("key's password") << "postgresql://shop@server/brasko?sslpassword=qz7k9w" << whole;
    QTest::newRow("any case") << "postgresql://shop@server/brasko?PassWord=qz7k9w" << whole;
    QTest::newRow("percent-encoded key") << "postgresql://shop@server/brasko?%70assword=qz7k9w" << whole;
    QTest::newRow("percent-encoded equals sign")
        << "postgresql://shop@server/brasko?password%3Dqz7k9w" << whole;
    QTest::newRow("parameter holding an ampersand")
        << "postgresql://shop@server/brasko?password=qz7&k9w" << halves;
    QTest::newRow("parameter holding an at sign")
        << "postgresql://shop@server:5432/brasko?password=qz7@k9w" << halves;
    QTest::newRow("parameter after a blank") << "postgresql://shop@server/brasko password=qz7k9w" << whole;
    QTest::newRow("another scheme") << "pgsql://shop:qz7k9w@server/brasko" << whole;
    QTest::newRow("a connection string") << "host=server dbname=brasko user=shop password=qz7k9w" << whole;
    QTest::newRow("a connection string, quoted")
        << "host=server password = 'qz7 k9w' dbname=brasko" << halves;
}

void TestServerAddress::secretNeverShown()
{
    QFETCH(QString, text);
    QFETCH(QStringList, secret);
    QStringList shown;
    QVERIFY(isServerAddressText(text));
    QVERIFY(holdsPassword(text));
    shown << withoutPassword(text);
    QString error;
    QVERIFY(!parseServerAddress(text, &error));
    QVERIFY2(error.contains(QStringLiteral("holds a password")), qPrintable(error));
    shown << error;
    {
        Store store(text, QStringLiteral("t-secret"));
        QVERIFY(store.namesServer());
        QVERIFY(!store.isServer());
        QVERIFY(!store.open());
        shown << store.lastError().text() << store.connectionString() << store.path() << store.shortName();
    }
    // brasko-db-copy, with the address where it belongs and where the file belongs.
    const DatabaseCopy::Result copied = DatabaseCopy::copy(QStringLiteral("/nowhere/db.mdb"), text);
    QVERIFY(!copied.ok);
    const DatabaseCopy::Result swapped
        = DatabaseCopy::copy(text, QStringLiteral("postgresql://shop@127.0.0.1:1/brasko"));
    QVERIFY(!swapped.ok);
    shown << copied.error << swapped.error;
    for (const QString &line : shown) {
        for (const QString &piece : secret)
            QVERIFY2(!line.contains(piece), qPrintable(line));
    }
}

void TestServerAddress::toolsNeverShowAPassword_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    const QString address = QStringLiteral("postgresql://shop:qz7/k9w@127.0.0.1:1/brasko?password=qz7k9w");
    QTest::newRow("db-copy, the address second")
        << "brasko-db-copy" << QStringList { "/nowhere/db.mdb", address };
    QTest::newRow("db-copy, the address first")
        << "brasko-db-copy" << QStringList { address, "postgresql://shop@127.0.0.1:1/brasko" };
    QTest::newRow("demo-db") << "brasko-demo-db" << QStringList { address };
}

// The command-line tools refuse the address and repeat no piece of its password.
void TestServerAddress::toolsNeverShowAPassword()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QTemporaryDir here;
    QProcess run;
    run.setWorkingDirectory(here.path());
    run.start(QDir(QCoreApplication::applicationDirPath()).filePath(tool), arguments);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QString said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    QVERIFY2(!said.isEmpty(), "the tool said nothing");
    for (const char *piece : { "qz7", "k9w" })
        QVERIFY2(!said.contains(QLatin1String(piece)), qPrintable(said));
    QCOMPARE(
        QDir(here.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {}); // nothing made
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
