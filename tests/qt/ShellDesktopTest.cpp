#include "ShellDesktop.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <chrono>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(TShellDesktop::TCollection)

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

// Waits without running the event loop, so that nothing of ours can collect a process meanwhile.
bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

} // namespace

class TShellDesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handsTheFileToXdgOpenAndReturnsAtOnce_data();
    void handsTheFileToXdgOpenAndReturnsAtOnce();
    void withoutProcessDescriptorsNothingIsLeftBehind();
    void failuresAreQuiet();

private:
    std::unique_ptr<TTempCurrentDir> dir_;
    QByteArray path_;
};

void TShellDesktopTest::init()
{
    dir_ = std::make_unique<TTempCurrentDir>();
    path_ = qgetenv("PATH");
    // A stand-in opener that records its argument, folder, whether it leads a session of its own
    // and who its parent is, then stays until released, as xdg-open stays while the player runs.
    QVERIFY(QDir().mkpath(QStringLiteral("bin")));
    QFile opener(QStringLiteral("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n"
                 "set -- \"$1\" \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                 "[ \"$2\" = $$ ] && session=own || session=shared\n"
                 "printf '%s|%s|%s\\n' \"$1\" \"$PWD\" $session >> opened.log\n"
                 "echo $PPID >> parents.log\n"
                 "echo $$ >> pids.log\n"
                 "while [ ! -e released ]; do sleep 0.05; done\n"
                 "echo ended >> ended.log\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH",
            QDir::current().filePath(QStringLiteral("bin")).toLocal8Bit() + ":/usr/bin:/bin");
}

void TShellDesktopTest::cleanup()
{
    qputenv("PATH", path_);
    QFile(QStringLiteral("released")).open(QIODevice::WriteOnly);
    // The openers see it and end before their folder goes.
    QTRY_COMPARE(Lines(QStringLiteral("ended.log")).size(),
                 Lines(QStringLiteral("opened.log")).size());
    dir_.reset();
}

void TShellDesktopTest::handsTheFileToXdgOpenAndReturnsAtOnce_data()
{
    QTest::addColumn<TShellDesktop::TCollection>("collection");
    QTest::newRow("process descriptor") << TShellDesktop::TCollection::ProcessDescriptor;
    QTest::newRow("intermediate") << TShellDesktop::TCollection::Intermediate;
}

void TShellDesktopTest::handsTheFileToXdgOpenAndReturnsAtOnce()
{
    QFETCH(TShellDesktop::TCollection, collection);
    TShellDesktop desktop(collection);
    // Both calls return while the openers are still running.
    desktop.Open("data\\excanim4.wrl", 0);
    desktop.Open("data\\excanim1.wrl", 0);

    // One argument each, relative as stored, in our folder, each in a session of its own.
    const QString here = QDir::currentPath();
    QTRY_COMPARE(
        Lines(QStringLiteral("opened.log")),
        QStringList({"data/excanim1.wrl|" + here + "|own", "data/excanim4.wrl|" + here + "|own"}));
    QVERIFY(!QFile::exists(QStringLiteral("ended.log")));

    // Once the openers end, nothing is left behind as a zombie.
    QVERIFY(QFile(QStringLiteral("released")).open(QIODevice::WriteOnly));
    QTRY_COMPARE(Lines(QStringLiteral("ended.log")).size(), 2);
    QTRY_COMPARE(Zombies(), 0);
}

// Where the kernel has no process descriptors, the openers are not the menu's children at all:
// they are collected by the system, without the menu's event loop, a timer or another click.
void TShellDesktopTest::withoutProcessDescriptorsNothingIsLeftBehind()
{
    TShellDesktop desktop(TShellDesktop::TCollection::Intermediate);
    desktop.Open("data\\excanim3.wrl", 0);
    QVERIFY(WaitUntil([] { return Lines(QStringLiteral("parents.log")).size() == 1; }));
    QVERIFY(Lines(QStringLiteral("parents.log")).front().toInt() != ::getpid());
    QCOMPARE(Zombies(), 0);

    QVERIFY(QFile(QStringLiteral("released")).open(QIODevice::WriteOnly));
    // Gone altogether, collected by the system: it never was ours to leave behind.
    const QString opener = QStringLiteral("/proc/") + Lines(QStringLiteral("pids.log")).front();
    QVERIFY(WaitUntil([&opener] { return !QFile::exists(opener); }));
    QCOMPARE(Zombies(), 0);
}

void TShellDesktopTest::failuresAreQuiet()
{
    for (const auto collection : {TShellDesktop::TCollection::ProcessDescriptor,
                                  TShellDesktop::TCollection::Intermediate}) {
        TShellDesktop desktop(collection);
        qputenv("PATH", "/nonexistent");
        // Nothing is found to start: the call comes back having started nothing.
        desktop.Open("data\\excanim1.wrl", 0);
        QCOMPARE(Lines(QStringLiteral("opened.log")), QStringList());
        QCOMPARE(Zombies(), 0);
    }
}

QTEST_GUILESS_MAIN(TShellDesktopTest)

#include "ShellDesktopTest.moc"
