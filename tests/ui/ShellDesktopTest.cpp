/*
 * Tests TShellDesktop::ShellExecute against a script named xdg-open that is put first on PATH.
 * Each test runs in a fresh temporary directory, which init makes the current one. The script logs
 * "arguments|working directory" to opened.log, then waits for a file named released. The open test
 * checks three things: both calls return 1 while their scripts still wait, each backslash arrives
 * as a slash, and no zombie child is left once the scripts end. The other test checks that an
 * unknown verb and a PATH without the opener both return 0 and log nothing.
 */
#include "ShellDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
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
        // The +2 skips the ')' and the blank after it, so fields[0] is the state letter and
        // fields[1] the parent's pid: "812 (a b) Z 77 ..." gives {"Z", "77", ...}.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // Only zombies whose parent is this test process are counted, so other processes' zombies
        // cannot fail the test.
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toInt() == ::getpid())
            ++zombies;
    }
    return zombies;
}

QStringList LoggedOpens()
{
    QFile log(QStringLiteral("opened.log"));
    // No log means no opener has run yet, which gives an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The two openers run at once and append in either order, so the lines are sorted; the
    // expected list is therefore excanim1 before excanim4.
    lines.sort();
    return lines;
}

TShellRequest Open(std::string_view file)
{
    // A request with the verb "open" and the given file, its two optional fields empty, shown
    // normally.
    return {0, "open", file, std::nullopt, std::nullopt, ShowNormal};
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
    // Owned so that cleanup can delete the directory, and opened.log with it, after leaving it.
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray path_;
    QString previousDir_;
};

void TShellDesktopTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    path_ = qgetenv("PATH");
    // A stand-in opener that records its argument and directory, then stays until released,
    // as xdg-open stays while the player runs.
    QVERIFY(QDir().mkpath(QStringLiteral("bin")));
    QFile opener(QStringLiteral("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The loop also ends when opened.log is gone, so an opener that was never released still exits
    // once the directory is removed. Each opener then appends "ended\n", 6 bytes.
    opener.write("#!/bin/sh\nprintf '%s|%s\\n' \"$*\" \"$PWD\" >> opened.log\n"
                 "while [ -e opened.log ] && [ ! -e released ]; do sleep 0.05; done\n"
                 "echo ended >> ended.log\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // bin comes first so this script shadows any system xdg-open; /usr/bin and /bin stay so that
    // sh, printf and sleep are found.
    qputenv("PATH", dir_->filePath(QStringLiteral("bin")).toLocal8Bit() + ":/usr/bin:/bin");
}

void TShellDesktopTest::cleanup()
{
    qputenv("PATH", path_);
    // Any opener still waiting, for instance after a failed check, leaves its loop before the
    // directory goes.
    QFile(QStringLiteral("released")).open(QIODevice::WriteOnly);
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TShellDesktopTest::handsTheFileToXdgOpenAndReturnsAtOnce()
{
    TShellDesktop desktop;
    // Both calls return while the openers are still running.
    QCOMPARE(desktop.ShellExecute(Open("data\\excanim4.wrl")), std::intptr_t(1));
    QCOMPARE(desktop.ShellExecute(Open("data\\excanim1.wrl")), std::intptr_t(1));

    const QString here = QDir::currentPath();
    QTRY_COMPARE(LoggedOpens(),
                 QStringList({"data/excanim1.wrl|" + here, "data/excanim4.wrl|" + here}));

    // Once the openers end, the loop collects them: no zombie is left behind.
    QVERIFY(QFile(QStringLiteral("released")).open(QIODevice::WriteOnly));
    // Two openers at 6 bytes each give 12 once both have ended.
    QTRY_COMPARE(QFile(QStringLiteral("ended.log")).size(), qint64(2 * 6));
    // QTRY_COMPARE runs the event loop while it polls, which gives ShellDesktop's loop the chance
    // to collect the ended children.
    QTRY_COMPARE(Zombies(), 0);
}

void TShellDesktopTest::failuresAreQuiet()
{
    TShellDesktop desktop;
    // Only "open" is handed on, so this request returns 0 and starts nothing.
    QCOMPARE(desktop.ShellExecute(
                 {0, "edit", "data\\excanim1.wrl", std::nullopt, std::nullopt, ShowNormal}),
             std::intptr_t(0));
    // The opener cannot be found on this PATH, so the call reports 0.
    qputenv("PATH", "/nonexistent");
    QCOMPARE(desktop.ShellExecute(Open("data\\excanim1.wrl")), std::intptr_t(0));
    // Leaves time for a wrongly started opener to write its log line before the log is checked.
    QTest::qWait(200);
    QCOMPARE(LoggedOpens(), QStringList());
    QCOMPARE(Zombies(), 0);
}

QTEST_GUILESS_MAIN(TShellDesktopTest)

#include "ShellDesktopTest.moc"
