// A database server named by its address: what is understood, and what is refused with a reason
// (above all a password, which must never travel in the address).

#include "store/serveraddress.h"
#include "store/store.h"

#include <QTest>

class TestServerAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void storeNeverShowsAPassword();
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

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
