#include "ShellDesktop.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

// Children of this process that have ended but were not collected.
int Zombies()
{
    int zombies = 0;
    QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toInt() == ::getpid())
            ++zombies;
    }
    return zombies;
}

QStringList Lines(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

class TShellDesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handsTheFileToXdgOpenAndReturnsAtOnce();
    void failuresAreQuiet();

private:
    std::unique_ptr<TTempCurrentDir> dir_;
    QByteArray path_;
};

void TShellDesktopTest::init()
{
    dir_ = std::make_unique<TTempCurrentDir>();
    path_ = qgetenv("PATH");
    // A stand-in opener that records its argument, folder, whether it is in a session other than
    // ours and who its parent is, then stays until released, as xdg-open stays while the player
    // runs.
    QVERIFY(QDir().mkpath(QStringLiteral("bin")));
    QFile opener(QStringLiteral("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n"
                 "set -- \"$1\" \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                 "[ \"$2\" = \"$TEST_SESSION\" ] && session=shared || session=own\n"
                 "printf '%s|%s|%s\\n' \"$1\" \"$PWD\" $session >> opened.log\n"
                 "echo $PPID >> parents.log\n"
                 "while [ ! -e released ]; do sleep 0.05; done\n"
                 "echo ended >> ended.log\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH",
            QDir::current().filePath(QStringLiteral("bin")).toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("TEST_SESSION", QByteArray::number(::getsid(0)));
}

void TShellDesktopTest::cleanup()
{
    qputenv("PATH", path_);
    qunsetenv("TEST_SESSION");
    QFile(QStringLiteral("released")).open(QIODevice::WriteOnly);
    // The openers see it and end before their folder goes.
    QTRY_COMPARE(Lines(QStringLiteral("ended.log")).size(),
                 Lines(QStringLiteral("opened.log")).size());
    dir_.reset();
}

void TShellDesktopTest::handsTheFileToXdgOpenAndReturnsAtOnce()
{
    TShellDesktop desktop;
    // Both calls return while the openers are still running.
    desktop.Open("data\\excanim4.wrl", 0);
    desktop.Open("data\\excanim1.wrl", 0);

    // One argument each, relative as stored, in our folder, each in a session of its own.
    const QString here = QDir::currentPath();
    QTRY_COMPARE(
        Lines(QStringLiteral("opened.log")),
        QStringList({"data/excanim1.wrl|" + here + "|own", "data/excanim4.wrl|" + here + "|own"}));
    QVERIFY(!QFile::exists(QStringLiteral("ended.log")));
    // Not the menu's children: the system collects them, without the menu's event loop, a timer
    // or another click.
    for (const QString& parent : Lines(QStringLiteral("parents.log")))
        QVERIFY(parent.toInt() != ::getpid());
    QCOMPARE(Zombies(), 0);

    // Once the openers end, nothing is left behind as a zombie.
    QVERIFY(QFile(QStringLiteral("released")).open(QIODevice::WriteOnly));
    QTRY_COMPARE(Lines(QStringLiteral("ended.log")).size(), 2);
    QCOMPARE(Zombies(), 0);
}

// Without an opener the call comes back at once, having started nothing and left nothing.
void TShellDesktopTest::failuresAreQuiet()
{
    TShellDesktop desktop;
    qputenv("PATH", "/nonexistent");
    desktop.Open("data\\excanim1.wrl", 0);
    QCOMPARE(Lines(QStringLiteral("opened.log")), QStringList());
    QCOMPARE(Zombies(), 0);
}

QTEST_GUILESS_MAIN(TShellDesktopTest)

#include "ShellDesktopTest.moc"
